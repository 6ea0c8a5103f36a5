/*
 * Builds a JSON object as text by appending each member to a buffer that starts as "{", while Text
 * closes a copy, so the writer can keep adding.
 */
#include "payloads/JsonWriter.h"

#include "tools/Format.h"

namespace payloads {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) out += tools::FormatText("\\u%04x", c);
        else out += c;
    }
  }
  return out;
}

}  // namespace

void JsonObjectWriter::Key(const char* key) {
  if (m_text.size() > 1) m_text += ',';
  m_text += '"';
  m_text += Escaped(key);
  m_text += "\":";
}

JsonObjectWriter& JsonObjectWriter::Add(const char* key, const std::string& text) {
  Key(key);
  m_text += '"';
  m_text += Escaped(text);
  m_text += '"';
  return *this;
}

JsonObjectWriter& JsonObjectWriter::Add(const char* key, int number) {
  Key(key);
  m_text += std::to_string(number);
  return *this;
}

std::string IdBody(int id) { return JsonObjectWriter().Add("ID", id).Text(); }

}  // namespace payloads
