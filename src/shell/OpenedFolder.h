#pragma once
// A folder held open by its descriptor. What is made, opened or removed in it is
// reached with openat() and never through a link, so another account that can
// write the folder cannot send this process elsewhere by planting one.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace shell {

class OpenedFolder {
 public:
  // Who may own a folder below this one for it to be used.
  enum class Owner { kAnyone, kThisAccount };

  OpenedFolder() = default;
  ~OpenedFolder();
  OpenedFolder(OpenedFolder&& other) noexcept;
  OpenedFolder& operator=(OpenedFolder&& other) noexcept;
  OpenedFolder(const OpenedFolder&) = delete;
  OpenedFolder& operator=(const OpenedFolder&) = delete;

  // Opens `path`; a link as its last part is refused. `problem` says why it failed.
  static OpenedFolder Open(const std::string& path, std::string& problem);

  // The folder `name` below this one, made when missing. A link or anything but
  // a folder there is refused, and so is a folder of another account when `owner`
  // asks for this one's. A folder this call makes gets exactly `exactMode` when
  // given (set-group-ID included), otherwise what the umask leaves of 0777.
  OpenedFolder Child(const std::string& name, std::optional<mode_t> exactMode, Owner owner,
                     std::string& problem) const;

  bool IsOpen() const { return m_fd >= 0; }
  int Descriptor() const { return m_fd; }
  // The path as named, with a trailing '/': for log lines.
  const std::string& Path() const { return m_path; }
  // A path that reaches this very folder ("/proc/self/fd/N/"), for libraries
  // that take a path: no link planted since the folder was opened is followed.
  std::string AccessPath() const;

  // The names of the entries, "." and ".." left out.
  std::vector<std::string> Names() const;
  // True when `name` is a folder itself, not a link to one.
  bool HasFolder(const std::string& name) const;
  // Removes `name` with everything below it; a link is removed as a link, never
  // followed. False (errno set) when anything could not be removed.
  bool RemoveTree(const std::string& name) const;

 private:
  OpenedFolder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

  int m_fd = -1;
  std::string m_path;
};

}  // namespace shell
