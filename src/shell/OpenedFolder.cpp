/*
 * Wraps a directory descriptor so that every later step is taken relative to it rather than by
 * path. Open makes the first descriptor from a path, and Child goes one level down from there,
 * making the folder if needed and checking its owner and mode. Names, HasFolder and RemoveTree all
 * read or change entries through the same descriptor, and RemoveTree recurses through Child-like
 * openat calls. A moved-from or failed object holds -1, and every method checks for that before it
 * touches the descriptor.
 */
#include "shell/OpenedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace shell {
namespace {

// O_NOFOLLOW makes open fail with ELOOP on a link, and O_DIRECTORY makes it fail with ENOTDIR on a
// file; OpenProblem turns both into one message.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Appends '/' only when it is missing, so both "a" and "a/" become "a/"; an empty path becomes
// "/".
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// ELOOP and ENOTDIR both mean that something else stands where a folder should.
std::string OpenProblem(int error) {
  if (error == ELOOP || error == ENOTDIR) return "not a folder (a link or a file)";
  return std::strerror(error);
}

}  // namespace

OpenedFolder::~OpenedFolder() {
  if (m_fd >= 0) ::close(m_fd);
}

OpenedFolder::OpenedFolder(OpenedFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

OpenedFolder& OpenedFolder::operator=(OpenedFolder&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

OpenedFolder OpenedFolder::Open(const std::string& path, std::string& problem) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();  // O_NOFOLLOW needs the last part bare
  const int fd = ::open(name.c_str(), kFolderFlags);
  if (fd < 0) {
    problem = OpenProblem(errno);
    return OpenedFolder();
  }
  // The stored path keeps the caller's spelling plus a trailing '/', while the open used the bare
  // name.
  return OpenedFolder(fd, WithSlash(path));
}

OpenedFolder OpenedFolder::Child(const std::string& name, std::optional<mode_t> exactMode, Owner owner,
                                 std::string& problem) const {
  // A name with '/' would let mkdirat and openat reach past this folder, so only a single path
  // component is accepted.
  if (m_fd < 0 || name.empty() || name.find('/') != std::string::npos) {
    problem = "no such folder";
    return OpenedFolder();
  }
  // made is true only when this very call created the folder. EEXIST means an existing folder is
  // used, and its mode is then left as it is.
  const bool made = ::mkdirat(m_fd, name.c_str(), exactMode ? (*exactMode & 0777) : 0777) == 0;
  if (!made && errno != EEXIST) {
    problem = std::strerror(errno);
    return OpenedFolder();
  }
  // The folder is reopened by name with O_NOFOLLOW, so a link swapped in after mkdirat is refused
  // rather than followed.
  const int fd = ::openat(m_fd, name.c_str(), kFolderFlags);
  if (fd < 0) {
    problem = OpenProblem(errno);
    return OpenedFolder();
  }
  // The child is built before the checks so that its destructor closes fd on each failure return
  // below.
  OpenedFolder child(fd, m_path + name + "/");
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
    return OpenedFolder();
  }
  if (owner == Owner::kThisAccount && info.st_uid != ::geteuid()) {
    problem = "owned by another account";
    return OpenedFolder();
  }
  // mkdir applies the umask and may drop set-group-ID: the mode is set on what was made.
  if (made && exactMode && ::fchmod(fd, *exactMode) != 0) {
    problem = std::strerror(errno);
    return OpenedFolder();
  }
  return child;
}

// This path is only good while m_fd stays open; with -1 it names nothing usable.
std::string OpenedFolder::AccessPath() const { return "/proc/self/fd/" + std::to_string(m_fd) + "/"; }

std::vector<std::string> OpenedFolder::Names() const {
  std::vector<std::string> names;
  // fdopendir takes over the descriptor and closedir closes it, so a duplicate is handed over and
  // m_fd stays open.
  const int listed = m_fd < 0 ? -1 : ::dup(m_fd);
  if (listed < 0) return names;
  DIR* entries = ::fdopendir(listed);
  if (!entries) {
    ::close(listed);
    return names;
  }
  ::rewinddir(entries);  // the duplicate shares its position with every earlier listing
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(entries);
  return names;
}

bool OpenedFolder::HasFolder(const std::string& name) const {
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW makes a link to a folder report as a link, so the result is false for it.
  return m_fd >= 0 && ::fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

bool OpenedFolder::RemoveTree(const std::string& name) const {
  if (m_fd < 0) return false;
  // Anything that is not a real folder is unlinked as a file; ENOENT counts as success because the
  // entry is already gone.
  if (!HasFolder(name)) return ::unlinkat(m_fd, name.c_str(), 0) == 0 || errno == ENOENT;
  const int fd = ::openat(m_fd, name.c_str(), kFolderFlags);
  // Swapped for a link since it was looked at: the link itself goes.
  if (fd < 0) return errno == ELOOP || errno == ENOTDIR ? ::unlinkat(m_fd, name.c_str(), 0) == 0 : false;
  const OpenedFolder folder(fd, m_path + name + "/");
  bool removed = true;
  // The recursive call comes first in the && so that every entry is still tried after one fails.
  for (const auto& entry : folder.Names()) removed = folder.RemoveTree(entry) && removed;
  // AT_REMOVEDIR fails while anything is left inside, so one failure below makes this removal fail
  // too.
  return ::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0 && removed;
}

}  // namespace shell
