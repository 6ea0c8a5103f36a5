#pragma once
// The four management API operations the terminal uses. Each blocks the calling
// thread for one HTTP exchange and never retries; callers decide. Each answers
// the value or the step that failed: the exchange's, or the reply's reading;
// while the site is unknown, the address (kUrl), with nothing sent.

#include <string>
#include <vector>

#include "dal/ApiRecords.h"
#include "tools/Outcome.h"

namespace dal {

// Where the broadcasting site lives ("http://host:port/"); the application
// object discovers it on first use.
class SiteAddressSource {
 public:
  virtual ~SiteAddressSource() = default;
  virtual std::string GetSiteAddr() = 0;
};

class ManagementApi {
 public:
  explicit ManagementApi(SiteAddressSource& site) : m_site(site) {}

  tools::Outcome<std::vector<BuildingInfo>> GetBuildingFloorRoomSimple();
  tools::Outcome<WeatherInfo> GetWeather();
  tools::Outcome<std::string> GetServerTime();
  tools::Outcome<std::string> GetSocketServer();

 private:
  template <typename Reader>
  auto Fetch(const char* path, Reader read) -> decltype(read(std::string()));

  SiteAddressSource& m_site;
};

// Asks the basic service at "host:port" where subsystem `systemId` lives.
tools::Outcome<std::string> GetSubSystemInfo(const std::string& basicAddr, const std::string& systemId);

}  // namespace dal
