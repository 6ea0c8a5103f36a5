/*
 * Hands a server packet to the Rules handler named by its main and sub type. A registration packet
 * only carries the register reply. A business packet first goes through the cases every terminal
 * type takes. Only the broadcasting type then reaches a second switch for jobs, broadcasts and
 * speeds. Anything else is dropped silently.
 */
#include "terminal/MessageRoutes.h"

#include "socket/MessageIds.h"

namespace terminal {

void RouteServerMessage(Rules& rules, const net::Packet& packet, int terminalType) {
  const std::string& body = packet.body;
  if (packet.MainType == net::kRegistration) {
    if (packet.SubType == net::kRegister) rules.HandleRegister(body);
    return;
  }
  if (packet.MainType != net::kBusiness) return;
  // runsJobs is also passed to HandleGetTodayJob, so every terminal type receives today's jobs,
  // and the handler is told whether this one runs them.
  const bool runsJobs = terminalType == kBroadcastTerminalType;
  switch (packet.SubType) {
    case net::kLogin: rules.HandleLogin(body); return;
    case net::kLiveJobUpdate: rules.HandleLiveJobUpdate(body); return;
    case net::kClientInfoUpdate: rules.HandleClientInfoUpdate(body); return;
    case net::kUnregister: rules.HandleUnregister(); return;
    case net::kWarningStart: rules.HandleWarningVoice(); return;
    case net::kWarningCancel: rules.HandleWarningCancel(); return;
    case net::kIgnoredUpdate: return;
    case net::kTodayJobs: rules.HandleGetTodayJob(body, runsJobs); return;
    default: break;
  }
  // Every sub type matched in the first switch has already returned.
  if (!runsJobs) return;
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

}  // namespace terminal
