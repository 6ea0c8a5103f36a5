#pragma once

#include <string>

namespace shell {

// A program folder with the set-group-ID bit is shared by a group's users (the
// package's layout): what this process writes there is made writable by the
// group too, so the next user's terminal can log into the day's folders and
// save the settings. Elsewhere the umask is left alone.
void ShareWritesWithFolderGroup(const std::string& folder);

}  // namespace shell
