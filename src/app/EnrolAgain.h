#pragma once

#include <string>

namespace app {

// "Vireo --enrol": for a terminal whose server has moved. Forgets the stored
// registration and ends this user's terminal of the same program folder; its
// restarter (the watchdog or the session's unit) brings it back on the
// enrolment window. Returns the process's exit code.
int EnrolAgain(const std::string& exeDir);

}  // namespace app
