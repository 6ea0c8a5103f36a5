#pragma once

#include <optional>
#include <string>

#include "tools/HostPort.h"

namespace http {

// Host and port of an "http://" or "https://" URL (port "80" when none is
// given, for both schemes); nothing for any other URL or a broken host:port.
std::optional<tools::HostPort> SplitUrl(const std::string& url);

}  // namespace http
