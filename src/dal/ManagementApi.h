#pragma once
// The four management API operations the terminal uses. Each is one HTTP
// exchange, never retried: callers decide. Each answers the value or the step
// that failed: the exchange's, or the reply's reading; while the site is
// unknown, the address (kUrl), with nothing sent. Each runs on an I/O loop and
// answers there.

#include <functional>
#include <string>
#include <vector>

#include "dal/ApiRecords.h"
#include "tools/Outcome.h"

namespace boost::asio {
class io_context;
}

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

  template <typename T>
  using Answer = std::function<void(tools::Outcome<T>)>;
  void AskBuildingFloorRoomSimple(boost::asio::io_context& io, Answer<std::vector<BuildingInfo>> answer);
  void AskWeather(boost::asio::io_context& io, Answer<WeatherInfo> answer);
  void AskServerTime(boost::asio::io_context& io, Answer<std::string> answer);
  void AskSocketServer(boost::asio::io_context& io, Answer<std::string> answer);

 private:
  template <typename T, typename Reader>
  void Fetch(boost::asio::io_context& io, const char* path, Reader read, Answer<T> answer);

  SiteAddressSource& m_site;
};

// Asks the basic service at "host:port" where subsystem `systemId` lives; no
// basic address fails at once.
void AskSubSystemInfo(boost::asio::io_context& io, const std::string& basicAddr, const std::string& systemId,
                      ManagementApi::Answer<std::string> answer);

}  // namespace dal
