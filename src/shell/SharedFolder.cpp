/*
 * Drops group-write from the umask only when the folder has set-group-ID; otherwise changes
 * nothing.
 */
#include "shell/SharedFolder.h"

#include <sys/stat.h>

namespace shell {

void ShareWritesWithFolderGroup(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !(info.st_mode & S_ISGID)) return;
  // umask can only be read by setting it, so it is set to 0 for a moment and then restored without
  // S_IWGRP.
  const mode_t mask = umask(0);
  umask(mask & ~S_IWGRP);
}

}  // namespace shell
