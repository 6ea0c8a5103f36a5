#pragma once
// A message body as the server sends them: JSON keys and numbers in ASCII,
// names in Chinese.

#include <string>

inline std::string SampleBody(size_t size) {
  const std::string piece = "{\"Name\":\"一号教学楼大厅\",\"Id\":7},";
  std::string body;
  while (body.size() + piece.size() <= size) body += piece;
  body.append(size - body.size(), 'j');
  return body;
}
