#include "tools/LogExcerpt.h"

namespace tools {

std::string LogExcerpt(const std::string& text) {
  if (text.size() <= kLogExcerptBytes) return text;
  size_t cut = kLogExcerptBytes;
  // Never split a UTF-8 sequence: step back over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...(共" + std::to_string(text.size()) + "字节)";
}

}  // namespace tools
