#pragma once
// The one place where JSON from outside (message bodies, API replies) is parsed.

#include <json/value.h>

#include <string>

#include "tools/Outcome.h"

namespace tools {

// The parsed text, or a failure at kParse for text that does not parse, nests
// too deep or trips any other parser error; never throws. With `logPrefix`, a
// failure is logged once at INFO as the prefix and an excerpt of the text.
Outcome<Json::Value> ParseJson(const std::string& text, const char* logPrefix = nullptr);

// Runs `read` (which answers an Outcome): a field of the wrong type or a missing
// required one, raised by the library or by JsonText, becomes a failure at kFields
// with the library's message.
template <typename Read>
auto CatchFieldErrors(Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const Json::Exception& e) {
    return Failure{FailedStep::kFields, e.what()};
  }
}

// The key's text; a key that is missing or holds anything but a string raises
// the library's logic error ("Value of "<key>" is not a string").
std::string JsonText(const Json::Value& object, const char* key);
// The key's integer, 0 when it is missing or null; another type raises the library's error.
int JsonInt(const Json::Value& object, const char* key);

}  // namespace tools
