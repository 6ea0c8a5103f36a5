#pragma once
// The one place where JSON from outside (message bodies, API replies) is parsed.

#include <json/value.h>

#include <optional>
#include <string>

namespace tools {

// The parsed text, or nothing for text that does not parse, nests too deep or
// trips any other parser error; never throws. With `logPrefix`, a failure is
// logged once at INFO as the prefix and an excerpt of the text.
std::optional<Json::Value> ParseJson(const std::string& text, const char* logPrefix = nullptr);

// The key's text; a key that is missing or holds anything but a string raises
// the library's logic error ("Value of "<key>" is not a string").
std::string JsonText(const Json::Value& object, const char* key);
// The key's integer, 0 when it is missing or null; another type raises the library's error.
int JsonInt(const Json::Value& object, const char* key);

}  // namespace tools
