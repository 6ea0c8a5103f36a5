// Every packet from the server reaches TcpMessageProcessor on the rules' thread.

#include <glog/logging.h>

#include <exception>

#include "core/GlobalApp.h"
#include "socket/MessageIds.h"
#include "tools/LogExcerpt.h"

namespace core {
namespace {

// Job, broadcast and display-speed messages belong to the full broadcasting terminal only.
constexpr int kBroadcastTerminalType = 22;

}  // namespace

void GlobalApp::TcpMessageProcessor(const net::Packet& packet) {
  // Fails unless called on the rules' thread, which is where every handler below expects to run.
  m_rulesThread.AssertOnRulesThread("TcpMessageProcessor");
  LOG(INFO) << "Into TcpMessageProcessor";
  LOG(INFO) << "接收服务器SubType" << packet.SubType << "接收服务器Msg:" << tools::LogExcerpt(packet.body);
  // Packets that come before Init has made the rules are dropped after being logged.
  if (!m_rules) return;
  // Any exception from a handler stops at this packet and is logged; the next packet is processed
  // as usual.
  try {
    ProcessMessage(packet);
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpMessageProcessor异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpMessageProcessor异常";
  }
}

void GlobalApp::ProcessMessage(const net::Packet& packet) {
  terminal::Rules& rules = *m_rules;
  const std::string& body = packet.body;
  // Among registration messages only kRegister is handled; the other subtypes are ignored.
  if (packet.MainType == net::kRegistration) {
    if (packet.SubType == net::kRegister) rules.HandleRegister(body);
    return;
  }
  // Any main type other than registration or business is ignored.
  if (packet.MainType != net::kBusiness) return;
  // These subtypes are handled for every terminal type; for kTodayJobs the handler is also told
  // whether this is the broadcasting type.
  switch (packet.SubType) {
    case net::kLogin: rules.HandleLogin(body); return;
    case net::kLiveJobUpdate: rules.HandleLiveJobUpdate(body); return;
    case net::kClientInfoUpdate: rules.HandleClientInfoUpdate(body); return;
    case net::kUnregister: rules.HandleUnregister(); return;
    case net::kWarningStart: rules.HandleWarningVoice(); return;
    case net::kWarningCancel: rules.HandleWarningCancel(); return;
    case net::kIgnoredUpdate: return;
    case net::kTodayJobs: rules.HandleGetTodayJob(body, m_config.Type() == kBroadcastTerminalType); return;
    default: break;
  }
  // The remaining subtypes apply only to type 22: a kTextSpeed on a type 21 terminal falls through
  // the first switch and is dropped here.
  if (m_config.Type() != kBroadcastTerminalType) return;
  switch (packet.SubType) {
    case net::kTodayJobUpdate: rules.HandleTodayJobUpdate(body); return;
    case net::kIgnoredNotice: return;
    case net::kPlayAudioBroadcast: rules.HanglePlayAudioBoardcast(body); return;
    case net::kStopAudioBroadcast: rules.HangleStopAudioBoardcast(body); return;
    case net::kTextSpeed: rules.HandleTextSpeed(body); return;
    case net::kImageSpeed: rules.HandleImageSpeed(body); return;
    case net::kJobDetail: rules.HandleSingleJobDetail(body); return;
    default: return;
  }
}

}  // namespace core
