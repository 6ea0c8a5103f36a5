#pragma once
// Text from outside (bodies, replies, page texts) goes into the log only as an
// excerpt: a hostile or broken peer must not fill the disk through the log.

#include <cstddef>
#include <string>

namespace tools {

inline constexpr size_t kLogExcerptBytes = 1024;

// The text itself when it is at most kLogExcerptBytes long; otherwise its first
// bytes up to a character boundary, followed by its length.
std::string LogExcerpt(const std::string& text);

// The text with its control characters written out ("\n", "\r", "\t", "\x1b"
// and the like), so that text from outside stays one log line and cannot pass
// for lines of the program's own.
std::string OneLine(const std::string& text);

}  // namespace tools
