/*
 * Parses layout-file numbers: single lengths, and comma-separated lists of lengths for rectangles
 * and sizes.
 */
#include "ui/Geometry.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace ui {
namespace {

// Reads up to count comma-separated fields. Missing fields stay 0 and extra ones are ignored, so
// "1,2" read as a rectangle gives {1,2,0,0}.
std::vector<int> Numbers(const std::string& text, size_t count) {
  std::vector<int> numbers(count, 0);
  std::stringstream stream(text);
  std::string part;
  for (size_t i = 0; i < count && std::getline(stream, part, ','); ++i) numbers[i] = ParseLength(part);
  return numbers;
}

}  // namespace

int ParseLength(const std::string& text) {
  // strtoll reads a leading integer and stops at the first non-digit, so "12px" gives 12. Overflow
  // saturates before the clamp.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, -kLargestLength, kLargestLength));
}

Rect ParseRect(const std::string& text) {
  const auto n = Numbers(text, 4);
  return Rect{n[0], n[1], n[2], n[3]};
}

Size ParseSize(const std::string& text) {
  const auto n = Numbers(text, 2);
  return Size{n[0], n[1]};
}

}  // namespace ui
