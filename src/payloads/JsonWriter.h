#pragma once
// The terminal's one way of writing JSON: a compact object whose members stand
// in the order they are added, text escaped as JSON requires and otherwise kept
// as it is (UTF-8 stays UTF-8). The server reads its bodies byte for byte as the
// design wrote them, so the order is the caller's, not a library's.

#include <string>

namespace payloads {

class JsonObjectWriter {
 public:
  JsonObjectWriter& Add(const char* key, const std::string& text);
  JsonObjectWriter& Add(const char* key, const char* text) { return Add(key, std::string(text)); }
  JsonObjectWriter& Add(const char* key, int number);
  std::string Text() const { return m_text + "}"; }

 private:
  void Key(const char* key);

  std::string m_text = "{";
};

// {"ID":<id>}: the body of a login and of a job detail's request.
std::string IdBody(int id);

}  // namespace payloads
