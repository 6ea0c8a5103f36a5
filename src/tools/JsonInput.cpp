#include "tools/JsonInput.h"

#include <glog/logging.h>
#include <json/reader.h>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "tools/LogExcerpt.h"

namespace tools {
namespace {

// A server that answers the same error page every few seconds would otherwise
// write the same excerpt again each time: a repeat is a short line.
void LogFailure(const char* prefix, const std::string& text) {
  static std::mutex lock;
  static size_t lastLogged = 0;
  const size_t fingerprint = std::hash<std::string>()(text);
  bool repeated = false;
  {
    std::lock_guard<std::mutex> guard(lock);
    repeated = fingerprint == lastLogged;
    lastLogged = fingerprint;
  }
  if (repeated) LOG(INFO) << prefix << "(与上次相同，" << text.size() << "字节)";
  else LOG(INFO) << prefix << LogExcerpt(text);
}

}  // namespace

Outcome<Json::Value> ParseJson(const std::string& text, const char* logPrefix) {
  Json::Value root;
  bool parsed = false;
  try {
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const std::exception&) {
    // The reader throws instead of answering false for some texts (nesting past its stack limit).
    parsed = false;
  }
  if (parsed) return root;
  if (logPrefix) LogFailure(logPrefix, text);
  return Failure{FailedStep::kParse, "not JSON: " + LogExcerpt(text)};
}

std::string JsonText(const Json::Value& object, const char* key) {
  const Json::Value& value = object[key];
  if (!value.isString()) Json::throwLogicError(std::string("Value of \"") + key + "\" is not a string");
  return value.asString();
}

int JsonInt(const Json::Value& object, const char* key) { return object[key].asInt(); }

}  // namespace tools
