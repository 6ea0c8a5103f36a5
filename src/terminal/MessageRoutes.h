#pragma once
// Which rule each server message runs, and which messages a terminal of a
// given type takes at all.

#include "socket/Packet.h"
#include "terminal/Rules.h"

namespace terminal {

// Job, broadcast and display-speed messages belong to the full broadcasting terminal only.
inline constexpr int kBroadcastTerminalType = 22;

// Rules' thread: hands `packet` to the rule it names; a message this terminal
// type does not take, or does not know, does nothing.
void RouteServerMessage(Rules& rules, const net::Packet& packet, int terminalType);

}  // namespace terminal
