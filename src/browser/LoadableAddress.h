#pragma once
// Which addresses a pane may load when they come from the server: pages on the
// web (http, https) and the terminal's own blank page. Anything else (file:,
// data:, javascript:, ...) could read the PC's files or run script with the
// page calls' reach.

#include <string>

namespace browser {

inline constexpr char kBlankPage[] = "about:blank";

bool IsLoadableAddress(const std::string& address);

}  // namespace browser
