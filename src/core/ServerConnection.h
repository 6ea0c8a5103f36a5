#pragma once
// The terminal's side of its server, on the I/O loop: the requests that find it
// (the site, then the socket server), the site found, the link to the socket
// server, the server's clock and the enrolment's area list. Its owner hears of
// the link's events and of a corrected clock through hooks; nothing here waits.

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dal/ApiRecords.h"
#include "dal/ManagementApi.h"
#include "shell/ConfigFile.h"
#include "socket/TcpLink.h"
#include "system/ServerTimeFeed.h"

namespace core {

class ServerConnection : public dal::SiteAddressSource {
 public:
  // `clockCorrected` runs on the loop when the server's clock moved.
  ServerConnection(boost::asio::io_context& io, shell::ConfigFile& config, net::TcpLink::Hooks linkHooks,
                   std::function<void()> clockCorrected);

  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Each from any thread; answers come on the loop.
  // Finds the server from its basic service at ip:port; once found, it is kept as
  // the registration's and the link starts after a fresh reading of its clock.
  void Connect(const std::string& ip, const std::string& port, std::function<void(bool found)> connected);
  // The server's buildings, floors and rooms: asked once, then kept.
  void AskAreaList(std::function<void(std::vector<dal::BuildingInfo>)> areas);
  // Through the link's current connection, with flag 1.
  void Send(uint16_t mainType, uint16_t subType, const std::string& body);
  void StopLink();

  // The site found, or empty text; never a request.
  std::string GetSiteAddr() override;
  dal::ManagementApi& Api() { return m_api; }
  const sys::ServerTimeFeed& Clock() const { return *m_serverTime; }

 private:
  void UseServer(const std::string& basic, const std::string& tcpAddress);
  void StartLink(const std::string& address);

  boost::asio::io_context& m_io;
  shell::ConfigFile& m_config;
  dal::ManagementApi m_api;
  std::mutex m_siteLock;  // the site's text only; never held across a request
  std::string m_site;
  std::vector<dal::BuildingInfo> m_areaList;  // the loop's
  std::shared_ptr<net::TcpLink> m_tcpLink;
  std::shared_ptr<sys::ServerTimeFeed> m_serverTime;
};

}  // namespace core
