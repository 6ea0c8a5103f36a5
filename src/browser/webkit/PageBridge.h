#pragma once

#include <string>

namespace browser {

// Name of the message that carries one call of a page to its view.
inline constexpr const char* kPageCallMessage = "vireo";

// A JavaScript function expression taking one argument, the poster: called in a
// frame, it installs the seven functions there. Each call posts its name and
// converted arguments as one text (read by ParseScriptMessage) and returns undefined.
std::string PageBridgeScript();

// The folder, beside the program, from which the web process loads the page-call
// extension, and the extension's file (as the build names it).
inline constexpr const char* kPageCallsFolder = "webkit-extensions";
inline constexpr const char* kPageCallsModule = "vireo-page-calls.so";

}  // namespace browser
