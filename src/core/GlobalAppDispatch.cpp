// Every packet from the server reaches TcpMessageProcessor on the link's network thread.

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
    if (packet.SubType == net::kRegister) HandleRegister(body);
    return;
  }
  if (packet.MainType != net::kBusiness) return;
  switch (packet.SubType) {
    case net::kLogin: HandleLogin(body); return;
    case net::kLiveJobUpdate: HandleLiveJobUpdate(body); return;
    case net::kClientInfoUpdate: HandleClientInfoUpdate(body); return;
    case net::kUnregister: HandleUnregister(); return;
    case net::kWarningStart: HandleWarningVoice(); return;
    case net::kWarningCancel: HandleWarningCancel(); return;
    case net::kIgnoredUpdate: return;
    case net::kTodayJobs: HandleGetTodayJob(body); return;
    default: break;
  }
  if (m_config.Type() != kBroadcastTerminalType) return;
  int setting = 0;
  switch (packet.SubType) {
    case net::kTodayJobUpdate: HandleTodayJobUpdate(body); return;
    case net::kIgnoredNotice: return;
    case net::kPlayAudioBroadcast: HanglePlayAudioBoardcast(body); return;
    case net::kStopAudioBroadcast: HangleStopAudioBoardcast(body); return;
    case net::kTextSpeed:
      if (payloads::ReadSetting(body, setting) == payloads::ReadResult::kOk) {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_state.TextSpeed = setting;
      }
      return;
    case net::kImageSpeed:
      if (payloads::ReadSetting(body, setting) == payloads::ReadResult::kOk) {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_state.ImageSpeed = setting;
      }
      return;
    case net::kJobDetail: HandleSingleJobDetail(body); return;
    default: return;
  }
}

}  // namespace core
