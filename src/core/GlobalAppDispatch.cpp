// Every packet from the server reaches TcpMessageProcessor on the rules' thread.

#include <glog/logging.h>

#include <exception>

#include "core/GlobalApp.h"
#include "payloads/JsonUtil.h"
#include "socket/MessageIds.h"
#include "tools/LogExcerpt.h"

namespace core {
namespace {

// Job, broadcast and display-speed messages belong to the full broadcasting terminal only.
constexpr int kBroadcastTerminalType = 22;

}  // namespace

void GlobalApp::TcpMessageProcessor(const net::Packet& packet) {
  m_rules.AssertOnRulesThread("TcpMessageProcessor");
  LOG(INFO) << "Into TcpMessageProcessor";
  LOG(INFO) << "接收服务器SubType" << packet.SubType << "接收服务器Msg:" << tools::LogExcerpt(packet.body);
  try {
    ProcessMessage(packet);
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpMessageProcessor异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpMessageProcessor异常";
  }
}

void GlobalApp::ProcessMessage(const net::Packet& packet) {
  const std::string& body = packet.body;
  if (packet.MainType == net::kRegistration) {
    if (packet.SubType == net::kRegister) m_session.HandleRegister(body);
    return;
  }
  if (packet.MainType != net::kBusiness) return;
  switch (packet.SubType) {
    case net::kLogin: m_session.HandleLogin(body); return;
    case net::kLiveJobUpdate: m_scheduler.HandleLiveJobUpdate(body); return;
    case net::kClientInfoUpdate: m_session.HandleClientInfoUpdate(body); return;
    case net::kUnregister: m_session.HandleUnregister(); return;
    case net::kWarningStart: HandleWarningVoice(); return;
    case net::kWarningCancel: HandleWarningCancel(); return;
    case net::kIgnoredUpdate: return;
    case net::kTodayJobs: m_scheduler.HandleGetTodayJob(body, m_config.Type() == kBroadcastTerminalType); return;
    default: break;
  }
  if (m_config.Type() != kBroadcastTerminalType) return;
  int setting = 0;
  switch (packet.SubType) {
    case net::kTodayJobUpdate: m_scheduler.HandleTodayJobUpdate(body); return;
    case net::kIgnoredNotice: return;
    case net::kPlayAudioBroadcast: HanglePlayAudioBoardcast(body); return;
    case net::kStopAudioBroadcast: HangleStopAudioBoardcast(body); return;
    case net::kTextSpeed:
      if (payloads::ReadSetting(body, setting) == payloads::ReadResult::kOk) m_session.SetTextSpeed(setting);
      return;
    case net::kImageSpeed:
      if (payloads::ReadSetting(body, setting) == payloads::ReadResult::kOk) m_session.SetImageSpeed(setting);
      return;
    case net::kJobDetail: {
      const payloads::TerminalState state = m_session.State();
      m_scheduler.HandleSingleJobDetail(body, state.ImageSpeed, state.TextSpeed);
      return;
    }
    default: return;
  }
}

}  // namespace core
