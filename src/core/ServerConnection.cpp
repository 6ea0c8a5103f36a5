/*
 * Finds the terminal's server in two steps, keeps the site it found, and runs the TCP link and the
 * server-time feed against it. Connect hands DiscoverServer two requests: the first asks the basic
 * service where the subsystem lives, and the second records that site and asks the management API
 * for the socket server. Once the server is found, UseServer stores the basic address in the
 * config, takes a fresh clock reading and only then starts the link. The site text is shared
 * across threads under m_siteLock, while the cached area list is touched only on the loop.
 */
#include "core/ServerConnection.h"

#include <glog/logging.h>

#include <boost/asio/dispatch.hpp>
#include <exception>
#include <utility>

#include "terminal/ServerDiscovery.h"
#include "tools/TextCodec.h"

namespace core {
namespace {

constexpr const char* kSubSystem = "M20";

}  // namespace

// m_serverTime is the last member, so the link, the site and its lock already exist when the feed
// first asks. Its clockCorrected hook drops the number of seconds the clock moved.
ServerConnection::ServerConnection(boost::asio::io_context& io, shell::ConfigFile& config,
                                   net::TcpLink::Hooks linkHooks, std::function<void()> clockCorrected)
    : m_io(io),
      m_config(config),
      m_api(*this),
      m_tcpLink(net::TcpLink::Create(io, std::move(linkHooks))),
      m_serverTime(sys::ServerTimeFeed::Start(
          io,
          [this](sys::ServerTimeFeed::Answer answer) {
            // Until the connect has found the site there is nobody to ask.
            if (GetSiteAddr().empty()) return answer(tools::Failure{tools::FailedStep::kUrl, "no site address"});
            m_api.AskServerTime(m_io, std::move(answer));
          },
          sys::kServerTimeRefresh,
          [clockCorrected = std::move(clockCorrected)](std::chrono::seconds) { clockCorrected(); })) {}

void ServerConnection::Connect(const std::string& ip, const std::string& port,
                               std::function<void(bool found)> connected) {
  const std::string basic = ip + ":" + port;
  terminal::DiscoveryRequests requests;
  // The basic service at basicAddr is asked for the kSubSystem entry.
  requests.site = [this](const std::string& basicAddr, terminal::DiscoveryRequests::Answer answer) {
    dal::AskSubSystemInfo(m_io, basicAddr, kSubSystem, std::move(answer));
  };
  requests.socketServer = [this](const std::string& site, terminal::DiscoveryRequests::Answer answer) {
    // The site found is the one asked from now on, by the rules and the time feed too.
    {
      // The site is stored before the request because AskSocketServer builds its URL from
      // GetSiteAddr.
      std::lock_guard<std::mutex> guard(m_siteLock);
      m_site = site;
    }
    m_api.AskSocketServer(m_io, std::move(answer));
  };
  terminal::DiscoverServer(std::move(requests), basic,
                           [this, basic, connected](std::optional<terminal::FoundServer> server) {
                             if (server) UseServer(basic, server->tcpAddress);
                             connected(server.has_value());
                           });
}

void ServerConnection::UseServer(const std::string& basic, const std::string& tcpAddress) {
  std::wstring wideBasic;
  tools::ToWideText(basic, wideBasic);
  m_config.SetBasicAddr(wideBasic);
  // A fresh reading before the login: its first step goes by it.
  m_serverTime->ReadNow([this, tcpAddress] { StartLink(tcpAddress); });
}

// A throw from the link is logged and swallowed, so the link stays unstarted until the next
// connect.
void ServerConnection::StartLink(const std::string& address) {
  try {
    m_tcpLink->SetAddress(address);
    m_tcpLink->Start();
  } catch (const std::exception& e) {
    LOG(ERROR) << "GlobalApp::StartTcpClient开启TCP远程连接异常:" << e.what();
  }
}

void ServerConnection::StopLink() { m_tcpLink->Stop(); }

void ServerConnection::Send(uint16_t mainType, uint16_t subType, const std::string& body) {
  m_tcpLink->Send(mainType, subType, 1, body);
}

std::string ServerConnection::GetSiteAddr() {
  std::lock_guard<std::mutex> guard(m_siteLock);
  return m_site;
}

void ServerConnection::AskAreaList(std::function<void(std::vector<dal::BuildingInfo>)> areas) {
  // Dispatched onto the loop, so that m_areaList is only ever read or written there.
  boost::asio::dispatch(m_io, [this, areas = std::move(areas)] {
    // Only a non-empty list is kept. A failed or empty answer is asked for again on the next call,
    // and the caller gets the empty list meanwhile.
    if (!m_areaList.empty()) return areas(m_areaList);
    m_api.AskBuildingFloorRoomSimple(m_io, [this, areas](auto buildings) {
      if (buildings) m_areaList = *std::move(buildings);
      else if (buildings.FailedAt(tools::FailedStep::kFields))
        LOG(ERROR) << "GetBuildingFloorRoomSimple异常:" << buildings.Why().text;
      if (m_areaList.empty()) LOG(INFO) << "获取不到区域信息";
      areas(m_areaList);
    });
  });
}

}  // namespace core
