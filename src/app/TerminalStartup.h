#pragma once

namespace app {

// The terminal's entry point on the main thread: start-up, the main loop,
// orderly shutdown. Returns the process exit code.
int RunTerminal(int argc, const char* const* argv);

}  // namespace app
