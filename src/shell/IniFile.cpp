#include "shell/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glog/logging.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

#include "tools/TextCodec.h"

namespace shell {
namespace {

// A save's temporary file: the target's name, this mark and mkstemp's six characters.
constexpr char kTemporaryMark[] = ".tmp-";

// Read-modify-write cycles of this process never interleave.
std::mutex g_writeLock;

std::wstring Trim(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
      return false;
  }
  return true;
}

std::wstring Wide(const std::string& line) {
  std::wstring wide;
  tools::ToWideText(line, wide);
  return wide;
}

std::string Local(const std::wstring& wide) {
  std::string local;
  tools::ToLocalText(wide, local);
  return local;
}

// One line of the file as the reader sees it.
struct ParsedLine {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::wstring name;   // section or key name
  std::wstring value;  // key lines only
};

ParsedLine Parse(const std::string& rawLine) {
  ParsedLine parsed;
  const std::wstring line = Trim(Wide(rawLine));
  if (line.empty() || line[0] == L';' || line[0] == L'#') return parsed;
  if (line[0] == L'[') {
    const auto close = line.find(L']');
    if (close == std::wstring::npos) return parsed;
    parsed.kind = ParsedLine::kSection;
    parsed.name = Trim(line.substr(1, close - 1));
    return parsed;
  }
  const auto equals = line.find(L'=');
  if (equals == std::wstring::npos) return parsed;
  parsed.kind = ParsedLine::kKey;
  parsed.name = Trim(line.substr(0, equals));
  std::wstring value = Trim(line.substr(equals + 1));
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  parsed.value = value;
  return parsed;
}

// The file's lines, or why they cannot be read. A missing file has none; one
// that is there but unreadable must not be taken for an empty file by a writer.
// The folder may be shared with other accounts: a link is never followed, and
// only a regular file of a bounded size is read (a FIFO would hang the start,
// a device or a huge file exhaust memory).
struct Lines {
  std::optional<std::vector<std::string>> lines;
  std::string problem;
};

Lines ReadLines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {std::vector<std::string>(), std::string()};
    return {std::nullopt, errno == ELOOP ? "a link, not followed" : std::strerror(errno)};
  }
  struct stat info {};
  std::string problem;
  if (::fstat(fd, &info) != 0) problem = std::strerror(errno);
  else if (S_ISDIR(info.st_mode)) problem = std::strerror(EISDIR);
  else if (!S_ISREG(info.st_mode)) problem = "not a regular file";
  else if (info.st_size > static_cast<off_t>(IniFile::kMaxFileBytes)) problem = "larger than 64 KiB";
  std::string content;
  char buffer[4096];
  ssize_t n = 0;
  // A file that grows while it is read is held to the bound too.
  while (problem.empty() && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
    content.append(buffer, static_cast<size_t>(n));
    if (content.size() > IniFile::kMaxFileBytes) problem = "larger than 64 KiB";
  }
  if (problem.empty() && n < 0) problem = std::strerror(errno);
  ::close(fd);
  if (!problem.empty()) return {std::nullopt, problem};

  std::vector<std::string> lines;
  std::istringstream stream(content);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  static const std::string kBom = "\xEF\xBB\xBF";
  if (!lines.empty() && lines[0].compare(0, kBom.size(), kBom) == 0) lines[0].erase(0, kBom.size());
  return {std::move(lines), std::string()};
}

// Writes beside the target, flushes to disk, then renames over it, so a power
// cut leaves either the old file or the new one, never a torn one.
bool ReplaceFile(const std::string& path, const std::string& content) {
  std::string temp = path + kTemporaryMark + "XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

std::wstring IniFile::Read(const std::wstring& section, const std::wstring& key) const {
  const auto lines = ReadLines(m_path).lines;
  if (!lines) return std::wstring();
  bool inSection = false;
  for (const auto& raw : *lines) {
    const ParsedLine line = Parse(raw);
    if (line.kind == ParsedLine::kSection) {
      inSection = SameName(line.name, section);
    } else if (inSection && line.kind == ParsedLine::kKey && SameName(line.name, key)) {
      return line.value.substr(0, kMaxValueChars);
    }
  }
  return std::wstring();
}

std::string IniFile::ReadProblem() const { return ReadLines(m_path).problem; }

void IniFile::RemoveLeftoverTemporaries() const {
  const std::filesystem::path target(m_path);
  const std::string prefix = target.filename().string() + kTemporaryMark;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    struct stat info {};
    // Another account's save may be under way in a shared folder: only this account's own go.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        ::lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

bool IniFile::Write(const std::wstring& section, const IniEntries& entries) const {
  std::lock_guard<std::mutex> guard(g_writeLock);
  Lines read = ReadLines(m_path);
  if (!read.lines) {
    // Writing now would lose every other section of the file.
    LOG(ERROR) << "无法读取配置文件，未保存:" << m_path << " " << read.problem;
    return false;
  }
  std::vector<std::string> lines = std::move(*read.lines);

  // Where the section is, and where its last non-blank line is.
  std::optional<size_t> sectionAt;
  size_t sectionEnd = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine line = Parse(lines[i]);
    if (line.kind != ParsedLine::kSection) continue;
    if (sectionAt) {
      sectionEnd = i;
      break;
    }
    if (SameName(line.name, section)) sectionAt = i;
  }
  if (!sectionAt) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back("[" + Local(section) + "]");
    sectionAt = lines.size() - 1;
    sectionEnd = lines.size();
  }
  size_t insertAt = *sectionAt + 1;
  for (size_t i = *sectionAt + 1; i < sectionEnd; ++i) {
    if (!Trim(Wide(lines[i])).empty()) insertAt = i + 1;
  }

  for (const auto& [key, value] : entries) {
    const std::string text = Local(key) + "=" + Local(value);
    bool replaced = false;
    for (size_t i = *sectionAt + 1; i < sectionEnd && !replaced; ++i) {
      const ParsedLine line = Parse(lines[i]);
      if (line.kind == ParsedLine::kKey && SameName(line.name, key)) {
        lines[i] = text;
        replaced = true;
      }
    }
    if (!replaced) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), text);
      ++insertAt;
      ++sectionEnd;
    }
  }

  std::ostringstream content;
  for (const auto& line : lines) content << line << "\n";
  return ReplaceFile(m_path, content.str());
}

}  // namespace shell
