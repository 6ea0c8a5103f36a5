/*
 * Bounds and flattens outside text for the log. LogExcerpt keeps at most kLogExcerptBytes, ending
 * on a character boundary, and adds the full size. OneLine escapes control bytes and leaves bytes
 * 0x80 and above unchanged.
 */
#include "tools/LogExcerpt.h"

namespace tools {

std::string LogExcerpt(const std::string& text) {
  if (text.size() <= kLogExcerptBytes) return text;
  size_t cut = kLogExcerptBytes;
  // Never split a UTF-8 sequence: step back over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...(共" + std::to_string(text.size()) + "字节)";
}

std::string OneLine(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else if (c == '\t') line += "\\t";
    else if (c == '\\') line += "\\\\";
    else if (byte < 0x20 || byte == 0x7f) line += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xf];
    else line += c;
  }
  return line;
}

}  // namespace tools
