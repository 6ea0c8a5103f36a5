"""A server that goes silent without closing the connection (power cut, cable
pulled): the terminal notices within the keep-alive bound and connects again.

Run in a network namespace of its own (ctest starts it under `unshare -n`), so
that taking the loopback interface down silences only this test's server."""

import os
import subprocess
import time
import unittest

from programs import ReferenceServer, registered_terminal, wait_for

# A heartbeat at most 30 s after the silence, unanswered for the 90 s user
# time-out; an idle link: 60 s, then 6 probes 10 s apart. Slack for retransmission steps.
NOTICED_WITHIN = 150
DISCONNECTED = "连接异常断开，触发重连"


def loopback(state):
    subprocess.run(["ip", "link", "set", "lo", state], check=True)


@unittest.skipUnless(os.environ.get("VIREO_OWN_NETNS") == "1", "needs a network namespace of its own")
class HalfOpenLink(unittest.TestCase):
    def setUp(self):
        loopback("up")
        self.server = ReferenceServer()
        self.addCleanup(self.server.close)
        self.folder = registered_terminal(self.server)
        self.addCleanup(self.folder.close)

    def logins(self):
        return sum(1 for terminal in self.server.admin("/admin/terminals")
                   for packet in self.server.admin(f"/admin/terminals/{terminal['id']}/received")
                   if packet["sub_type"] == 3001)

    def test_a_silent_server_is_noticed_and_the_link_replaced(self):
        terminal = self.folder.start()
        self.addCleanup(loopback, "up")
        wait_for(lambda: self.logins() == 1, what="the first login")
        silenced = time.monotonic()
        loopback("down")
        wait_for(lambda: DISCONNECTED in self.folder.log_text(), timeout=NOTICED_WITHIN,
                 what="the silent server noticed")
        print(f"noticed after {time.monotonic() - silenced:.0f} s")
        loopback("up")
        wait_for(lambda: self.logins() == 2, timeout=60, what="a login on a new connection")
        self.assertIsNone(terminal.poll())


if __name__ == "__main__":
    unittest.main()
