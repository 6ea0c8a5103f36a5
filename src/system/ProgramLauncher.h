#pragma once

#include <string>
#include <vector>

namespace sys {

// Starts a program hidden and detached: a session of its own, stdio on
// /dev/null, none of our descriptors. The child inherits our environment and
// rights. False when it could not be started.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments);

// Collects the exit of every started program that has ended, so none lingers as
// a zombie. Called by each start, and now and then by the program that starts them.
void ReapExitedPrograms();

}  // namespace sys
