#pragma once
// Readers of the management API's JSON replies and the discovery service's XML
// reply, apart from the transport so that they can be tested and fuzzed alone.
// Text arrives, and is handed on, as local text. Every parse and type error is
// caught here and answered as a failure; none reaches a caller.

#include <string>
#include <vector>

#include "dal/ApiRecords.h"
#include "tools/Outcome.h"

namespace dal {

// A server's error code is logged, and the buildings it sent are still read.
tools::Outcome<std::vector<BuildingInfo>> ReadBuildings(const std::string& reply);
// A server's error code is logged and fails at kAnswer.
tools::Outcome<WeatherInfo> ReadWeather(const std::string& reply);
// "YYYY-MM-DD hh:mm" at least; a shorter time or a server's error fails at kAnswer.
tools::Outcome<std::string> ReadServerTime(const std::string& reply);
// "IP:port"; a server's error or no data fails at kAnswer.
tools::Outcome<std::string> ReadSocketServer(const std::string& reply);
// The text of the root's fourth child element; without it, fails at kAnswer.
tools::Outcome<std::string> ReadSubSystemAddress(const std::string& reply);

}  // namespace dal
