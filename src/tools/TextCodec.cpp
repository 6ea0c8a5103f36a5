#include "tools/TextCodec.h"

#include <boost/locale/encoding.hpp>
#include <cstdint>
#include <cstring>

namespace tools {

namespace conv = boost::locale::conv;

namespace {

constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Between UTF-8 and UTF-8 the conversion only leaves invalid sequences out: one
// pass of our own instead of the general converter (iconv, many times slower).
constexpr bool kLocalIsUtf8 = SameText(kLocalCharset, "UTF-8");

// The length of the well-formed UTF-8 sequence that starts at `i`, or 0 (the
// table of well-formed byte sequences of the Unicode standard: no overlong forms,
// no surrogates, nothing past U+10FFFF).
size_t WellFormedLength(const std::string& text, size_t i) {
  const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, low = 0xA0;
  else if (lead == 0xED) length = 3, high = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, low = 0x90;
  else if (lead == 0xF4) length = 4, high = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return 0;
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

// Whether the eight bytes at `i` are all ASCII: most of a JSON body is.
bool EightAsciiBytes(const std::string& text, size_t i) {
  uint64_t word = 0;
  std::memcpy(&word, text.data() + i, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// The text with every byte that starts no well-formed sequence left out, so the
// characters after a broken one survive. Well-formed runs are copied whole.
std::string WellFormedUtf8(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  size_t runStart = 0;  // the well-formed bytes from here on are not copied yet
  size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size() && EightAsciiBytes(text, i)) {
      i += 8;
    } else if (const size_t length = WellFormedLength(text, i)) {
      i += length;
    } else {
      result.append(text, runStart, i - runStart);
      runStart = ++i;
    }
  }
  result.append(text, runStart, text.size() - runStart);
  return result;
}

}  // namespace

std::string Utf8ToLocal(const std::string& utf8) {
  if (kLocalIsUtf8) return WellFormedUtf8(utf8);
  return conv::between(utf8, kLocalCharset, "UTF-8", conv::skip);
}

std::string LocalToUtf8(const std::string& local) {
  if (kLocalIsUtf8) return WellFormedUtf8(local);
  return conv::between(local, "UTF-8", kLocalCharset, conv::skip);
}

bool ToWideText(const std::string& local, std::wstring& wide) {
  wide = conv::to_utf<wchar_t>(local, kLocalCharset, conv::skip);
  return true;
}

bool ToLocalText(const std::wstring& wide, std::string& local) {
  local = conv::from_utf<wchar_t>(wide, kLocalCharset, conv::skip);
  return true;
}

bool ToLocalText(const wchar_t* wide, std::string& local) {
  if (wide == nullptr) {
    local.clear();
    return false;
  }
  return ToLocalText(std::wstring(wide), local);
}

}  // namespace tools
