#include "tools/JsonInput.h"

#include <glog/logging.h>
#include <json/reader.h>

#include <exception>
#include <memory>

#include "tools/LogExcerpt.h"

namespace tools {

std::optional<Json::Value> ParseJson(const std::string& text, const char* logPrefix) {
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
  if (logPrefix) LOG(INFO) << logPrefix << LogExcerpt(text);
  return std::nullopt;
}

}  // namespace tools
