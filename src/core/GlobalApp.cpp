#include "core/GlobalApp.h"

#include <glog/logging.h>

#include <exception>
#include <future>

#include "core/BackoffRetry.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_RegisterWnd.h"
#include "form/Dui_TopBar.h"
#include "system/NetworkTables.h"
#include "terminal/MessageRoutes.h"
#include "tools/HostPort.h"
#include "tools/LogExcerpt.h"
#include "tools/TextCodec.h"
#include "tools/Today.h"
#include "ui/MainLoop.h"

namespace core {
namespace {

constexpr const char* kDisplayName = "校园广播信息发布终端";

}  // namespace

GlobalApp::GlobalApp(const std::string& programFolder)
    : m_workDirs(shell::ChooseDataFolder(programFolder), tools::TodayAsText()),
      m_server(m_ioLoop.Context(), m_config, LinkHooks(),
               // The armed start or end went by the old time.
               [this] { ToRules([](terminal::Rules& rules) { rules.HandleServerClockCorrected(); }); }) {
  m_config.Load(m_workDirs.Data().path + "basic.ini");
  m_strExeDir = programFolder;
}

GlobalApp::~GlobalApp() { Shutdown(); }

void GlobalApp::Shutdown() {
  // The link, the waiting for the server, then the rules: all reach the windows.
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
  m_rulesHost.reset();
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
  m_pTopBar = std::make_unique<form::Dui_TopBar>(*m_pContentFrame, m_server.Api(), m_server, m_server.Clock(),
                                                m_ioLoop.Context());
  m_pTopBar->Create(m_pContentFrame.get(), "TopBar");
  m_pTopBar->ShowWindow(false);
  m_rulesHost = std::make_unique<RulesHostWiring>(m_server, *m_pRegisterWnd, *m_pTopBar);
  m_rules = std::make_unique<terminal::Rules>(
      *m_rulesHost, *m_pContentFrame, m_rulesThread, m_config,
      terminal::Rules::Sources{[this] { return m_server.GetSiteAddr(); }, [this] { return IsMuted(); },
                               [this] { return m_server.Clock().ServerNow(); },
                               m_strExeDir + "Resource/alarm.mp3"});
  FollowScreen();

  if (!StoredServer()) {
    LOG(INFO) << "未注册，启动注册界面";
    m_pRegisterWnd->CoverScreen(ui::CurrentPainter().ScreenRect());
    m_pRegisterWnd->ShowWindow(true);
    return;
  }
  // The server is asked on the I/O loop; the answer reaches the frame through its poster.
  ConnectStoredServer([this, post = m_pContentFrame->PosterWhileAlive(), frame = m_pContentFrame.get()](bool connected) {
    if (connected) return;
    // A registered terminal whose server does not answer yet (it boots faster than
    // the server after a power cut) waits for it on the no-connection page.
    post([frame] {
      frame->ShowFrame();
      frame->ShowDisconnected();
    });
    BackoffRetry::Start(m_ioLoop.Context(), [this](BackoffRetry::Done done) { ConnectStoredServer(done); });
  });
}

std::optional<tools::HostPort> GlobalApp::StoredServer() const {
  std::string basic;
  tools::ToLocalText(m_config.GetBasicAddr(), basic);
  auto server = tools::SplitHostPort(basic);
  if (m_config.ClientId() < 1) return std::nullopt;
  return server;
}

void GlobalApp::ConnectStoredServer(std::function<void(bool)> connected) {
  const auto server = StoredServer();
  if (!server) return connected(false);
  m_rules->SetRegistered(true);
  ConnectServer(server->host, server->port, [this, connected](bool found) {
    if (found) LOG(INFO) << "已经注册";
    else m_rules->SetRegistered(false);
    connected(found);
  });
}

void GlobalApp::ConnectServer(const std::string& ip, const std::string& port, std::function<void(bool)> connected) {
  m_server.Connect(ip, port, std::move(connected));
}

void GlobalApp::AskAreaList(std::function<void(std::vector<dal::BuildingInfo>)> areas) {
  m_server.AskAreaList(std::move(areas));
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

void GlobalApp::StopTcpClient() { m_server.StopLink(); }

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
