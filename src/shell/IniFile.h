#pragma once
// Settings files in the usual INI syntax, UTF-8 on disk. Section and key names
// are case-insensitive; a value is at most kMaxValueChars characters long.
// Every write replaces the file atomically, keeping all other lines as they were.

#include <string>
#include <utility>
#include <vector>

namespace shell {

using IniEntries = std::vector<std::pair<std::wstring, std::wstring>>;

class IniFile {
 public:
  static constexpr size_t kMaxValueChars = 98;
  // A larger file is refused whole: settings are a few lines.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  explicit IniFile(std::string path) : m_path(std::move(path)) {}

  const std::string& Path() const { return m_path; }

  // Empty text when the file, the section or the key is missing. Never creates the file.
  std::wstring Read(const std::wstring& section, const std::wstring& key) const;

  // Sets the keys of one section in a single replacement of the file, which is
  // created when missing. False when the file cannot be read or written (logged
  // at ERROR); it is then unchanged.
  bool Write(const std::wstring& section, const IniEntries& entries) const;

  // Why the file cannot be read ("Is a directory", "a link, not followed", "not
  // a regular file", "larger than 64 KiB"); empty text when it can or when it is missing.
  std::string ReadProblem() const;

  // Removes the temporary files that a save cut short (a kill, a power cut) left
  // beside the file: only this account's regular files of its own pattern
  // (name.tmp-XXXXXX), never an operator's copies.
  void RemoveLeftoverTemporaries() const;

 private:
  std::string m_path;
};

}  // namespace shell
