#include "core/GlobalApp.h"

#include <glog/logging.h>

#include <exception>
#include <future>

#include "form/Dui_ContentFrame.h"
#include "form/Dui_RegisterWnd.h"
#include "form/Dui_TopBar.h"
#include "system/NetworkTables.h"
#include "terminal/MessageRoutes.h"
#include "tools/HostPort.h"
#include "tools/LogExcerpt.h"
#include "tools/TextCodec.h"
#include "tools/TextEdit.h"
#include "tools/Today.h"
#include "ui/MainLoop.h"

namespace core {
namespace {

constexpr const char* kSubSystem = "M20";
constexpr const char* kDisplayName = "校园广播信息发布终端";
constexpr int kSocketServerRetries = 10;
constexpr const char* kDefaultTcpPort = ":13333";

}  // namespace

GlobalApp::GlobalApp(const std::string& programFolder)
    : m_workDirs(shell::ChooseDataFolder(programFolder), tools::TodayAsText()),
      m_tcpLink(net::TcpLink::Create(m_ioLoop.Context(), LinkHooks())),
      m_api(*this),
      m_serverTime(
          [this]() -> tools::Outcome<std::string> {
            // Until the connect has found the site there is nobody to ask.
            if (GetSiteAddr().empty()) return tools::Failure{tools::FailedStep::kUrl, "no site address"};
            return m_api.GetServerTime();
          },
          sys::kServerTimeRefresh,
          // The armed start or end went by the old time.
          [this](std::chrono::seconds) {
            ToRules([](terminal::Rules& rules) { rules.HandleServerClockCorrected(); });
          }) {
  m_config.Load(m_workDirs.Data().path + "basic.ini");
  m_strExeDir = programFolder;
}

GlobalApp::~GlobalApp() { Shutdown(); }

void GlobalApp::Shutdown() {
  // The waiting for the server, the link, then the rules: all reach the windows.
  m_startRetry.reset();
  StopTcpClient();
  m_ioLoop.Stop();
  // The rules may be waiting for the main thread: keep serving it meanwhile. Once
  // they have ended, nothing more: at static destruction the main loop's state is gone.
  if (!m_rulesThread.Stopped()) {
    if (ui::OnMainThread())
      ui::WaitServingMainThread(std::async(std::launch::async, [this] { m_rulesThread.Stop(); }));
    else
      m_rulesThread.Stop();
  }
  m_rules.reset();
  m_pTopBar.reset();
  m_pContentFrame.reset();
  m_pRegisterWnd.reset();
}

void GlobalApp::Init() {
  CHECK(ui::OnMainThread()) << "the start sequence runs on the main thread";
  m_localIdentity = sys::ReadLocalIdentity();
  LOG(INFO) << "Ip:" << m_localIdentity.ip;
  LOG(INFO) << "MAC:" << m_localIdentity.mac;

  m_pRegisterWnd = std::make_unique<form::Dui_RegisterWnd>(static_cast<form::RegisterWndHost&>(*this));
  m_pRegisterWnd->Create(nullptr, "终端注册窗口");
  m_pRegisterWnd->ShowWindow(false);
  m_pContentFrame = std::make_unique<form::Dui_ContentFrame>(*this);
  m_pContentFrame->Create(nullptr, kDisplayName);
  m_pContentFrame->ShowWindow(false);
  m_rules = std::make_unique<terminal::Rules>(
      static_cast<terminal::RulesHost&>(*this), *m_pContentFrame, m_rulesThread, m_config,
      terminal::Rules::Sources{[this] { return GetSiteAddr(); }, [this] { return IsMuted(); },
                               [this] { return m_serverTime.ServerNow().value_or(""); },
                               m_strExeDir + "Resource/alarm.mp3"});
  m_pTopBar = std::make_unique<form::Dui_TopBar>(*m_pContentFrame, m_api, *this, m_serverTime);
  m_pTopBar->Create(m_pContentFrame.get(), "TopBar");
  m_pTopBar->ShowWindow(false);
  FollowScreen();

  std::string ip, port;
  if (!StoredServer(ip, port)) {
    LOG(INFO) << "未注册，启动注册界面";
    m_pRegisterWnd->CoverScreen(ui::CurrentPainter().ScreenRect());
    m_pRegisterWnd->ShowWindow(true);
    return;
  }
  if (IsRegistered()) return;
  // A registered terminal whose server does not answer yet (it boots faster than
  // the server after a power cut) waits for it on the no-connection page.
  m_pContentFrame->ShowFrame();
  m_pContentFrame->ShowDisconnected();
  m_startRetry = std::make_unique<BackoffRetry>([this] { return IsRegistered(); });
}

bool GlobalApp::StoredServer(std::string& ip, std::string& port) const {
  std::string basic;
  tools::ToLocalText(m_config.GetBasicAddr(), basic);
  const auto server = tools::SplitHostPort(basic);
  if (!server || m_config.ClientId() < 1) return false;
  ip = server->host;
  port = server->port;
  return true;
}

bool GlobalApp::IsRegistered() {
  std::string ip, port;
  if (!StoredServer(ip, port)) return false;
  m_rules->SetRegistered(true);
  if (ConnectServer(ip, port)) {
    LOG(INFO) << "已经注册";
    return true;
  }
  m_rules->SetRegistered(false);
  return false;
}

bool GlobalApp::ConnectServer(const std::string& ip, const std::string& port) {
  const std::string basic = ip + ":" + port;
  const std::string site = dal::GetSubSystemInfo(basic, kSubSystem).ValueOr(std::string());
  LOG(INFO) << "广播站点地址：" << site;
  if (site.empty()) {
    LOG(INFO) << "无法查询到 SubSystem WS地址";
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(m_siteLock);
    m_strSiteAddr = site;
  }
  // A fresh reading before the login: its first step goes by it.
  m_serverTime.ReadNow();
  auto tcpAddr = m_api.GetSocketServer();
  for (int retry = 0; !tcpAddr && retry < kSocketServerRetries; ++retry) tcpAddr = m_api.GetSocketServer();
  m_strTcpAddr = tcpAddr.ValueOr(std::string());
  if (m_strTcpAddr.empty()) {
    // Without a port the site address keeps its path after the host: cut at ':' or '/'.
    std::string host = site;
    tools::ReplaceAllText("http://", "", host);
    host = host.substr(0, host.find_first_of(":/"));
    m_strTcpAddr = host + kDefaultTcpPort;
    LOG(INFO) << "拼接地址：" << m_strTcpAddr;
  }
  LOG(INFO) << "TCP连接地址：" << m_strTcpAddr;
  std::wstring wideBasic;
  tools::ToWideText(basic, wideBasic);
  m_config.SetBasicAddr(wideBasic);
  StartTcpClient();
  return true;
}

std::string GlobalApp::GetSiteAddr() {
  std::lock_guard<std::mutex> guard(m_siteLock);
  return m_strSiteAddr;
}

std::vector<dal::BuildingInfo>& GlobalApp::GetAreaList() {
  if (m_areaList.empty()) {
    auto buildings = m_api.GetBuildingFloorRoomSimple();
    if (buildings) m_areaList = *std::move(buildings);
    else if (buildings.FailedAt(tools::FailedStep::kFields))
      LOG(ERROR) << "GetBuildingFloorRoomSimple异常:" << buildings.Why().text;
    if (m_areaList.empty()) LOG(INFO) << "获取不到区域信息";
  }
  return m_areaList;
}

net::TcpLink::Hooks GlobalApp::LinkHooks() {
  net::TcpLink::Hooks hooks;
  // The link's events reach the rules in the order they happened.
  hooks.processor = [this](const net::Packet& packet) {
    m_rulesThread.Post([this, packet] { TcpMessageProcessor(packet); });
  };
  hooks.connectFailed = [this] { ToRules([](terminal::Rules& rules) { rules.OnConnectFailed(); }); };
  hooks.disconnected = [this] { ToRules([](terminal::Rules& rules) { rules.OnDisconnected(); }); };
  hooks.connected = [this] { ToRules([](terminal::Rules& rules) { rules.OnConnected(); }); };
  hooks.heartbeat = [this] { ToRules([](terminal::Rules& rules) { rules.OnHeartbeat(); }); };
  return hooks;
}

void GlobalApp::StartTcpClient() {
  try {
    m_tcpLink->SetAddress(m_strTcpAddr);
    m_tcpLink->Start();
  } catch (const std::exception& e) {
    LOG(ERROR) << "GlobalApp::StartTcpClient开启TCP远程连接异常:" << e.what();
  }
}

void GlobalApp::StopTcpClient() { m_tcpLink->Stop(); }

void GlobalApp::TcpMessageProcessor(const net::Packet& packet) {
  m_rulesThread.AssertOnRulesThread("TcpMessageProcessor");
  LOG(INFO) << "Into TcpMessageProcessor";
  LOG(INFO) << "接收服务器SubType" << packet.SubType << "接收服务器Msg:" << tools::LogExcerpt(packet.body);
  if (!m_rules) return;
  try {
    terminal::RouteServerMessage(*m_rules, packet, m_config.Type());
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpMessageProcessor异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpMessageProcessor异常";
  }
}

void GlobalApp::ToRules(std::function<void(terminal::Rules&)> event) {
  m_rulesThread.Post([this, event = std::move(event)] {
    // The link may start before the windows and the rules exist (an enrolment's connect).
    if (m_rules) event(*m_rules);
  });
}

void GlobalApp::RestartJob() {
  m_rulesThread.Dispatch([this] {
    if (m_rules) m_rules->RestartJob();
  });
}

ui::Window* GlobalApp::TopBarWindow() { return m_pTopBar.get(); }
ui::Window* GlobalApp::RegisterWindow() { return m_pRegisterWnd.get(); }
ui::Window* GlobalApp::ContentFrameWindow() { return m_pContentFrame.get(); }

}  // namespace core
