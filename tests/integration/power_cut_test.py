"""The real Vireo, headless, started while its server is still down."""

import os
import signal
import time
import unittest

from programs import ProgramFolder, ReferenceServer, free_loopback_ports, wait_for


class PowerCut(unittest.TestCase):
    """The morning after a power cut: the terminal boots faster than its server."""

    SERVER_DOWN_SECONDS = 90

    def test_a_registered_terminal_reaches_its_day_once_the_server_is_up(self):
        tcp, web, admin = free_loopback_ports(3)
        folder = ProgramFolder(watchdog=None)
        self.addCleanup(folder.close)
        with open(os.path.join(folder.path, "basic.ini"), "w") as settings:
            settings.write(f"[Deploy]\nClientId=7\nBasicAddr=127.0.0.1:{web}\nFullScreen=0\n"
                           "[Version]\ntype=22\ntray=0\n")
        started = time.monotonic()
        terminal = folder.start()
        folder.wait_for_log("服务器暂时无法连接，5秒后重试")
        log = folder.log_text()
        self.assertIn("无法查询到 SubSystem WS地址", log)
        self.assertNotIn("未注册，启动注册界面", log)

        # The server's downtime is this test's input, not a wait for the terminal.
        time.sleep(max(0, started + self.SERVER_DOWN_SECONDS - time.monotonic()))
        self.assertIsNone(terminal.poll())
        server = ReferenceServer(ports={"tcp": tcp, "web": web, "admin": admin})
        self.addCleanup(server.close)
        morning = time.localtime()
        server.admin("/admin/clock", {"fixed": time.mktime(morning[:3] + (7, 55, 0) + morning[6:])})

        # Job 5 runs from 07:50 to 08:00: its page shows, with no one at the terminal.
        wait_for(lambda: "已经注册" in folder.log_text(), timeout=120, what="the login")
        folder.wait_for_log(f"[cef_webres_area] 加载:http://127.0.0.1:{web}/")
        logins = [p for p in server.admin("/admin/terminals/latest/received") if p["sub_type"] == 3001]
        self.assertEqual(logins[0]["body"], '{"ID":7}')
        self.assertNotIn("未注册，启动注册界面", folder.log_text())
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0)


class EnrolAgain(unittest.TestCase):
    """An operator moves a terminal to a new server without editing a file."""

    def test_enrol_forgets_the_server_and_the_terminal_comes_back_to_enrol(self):
        folder = ProgramFolder(watchdog=None)
        self.addCleanup(folder.close)
        settings = os.path.join(folder.path, "basic.ini")
        with open(settings, "w") as file:
            file.write("[Deploy]\nClientId=7\nBasicAddr=127.0.0.1:1\nFullScreen=1\n[Version]\ntype=22\ntray=0\n")
        terminal = folder.start()
        folder.wait_for_log("服务器暂时无法连接，5秒后重试")

        code, out, err = folder.run("Vireo", "--enrol")
        self.assertEqual(code, 0, err)
        self.assertIn("已清除注册信息，终端重新启动后显示注册界面", out)
        self.assertEqual(terminal.wait(timeout=60), 0)
        with open(settings) as file:
            stored = file.read()
        self.assertIn("ClientId=0\n", stored)
        self.assertIn("BasicAddr=\n", stored)
        self.assertIn("FullScreen=1\n", stored)
        self.assertIn("type=22", stored)

        again = folder.start()
        folder.wait_for_log("未注册，启动注册界面")
        again.send_signal(signal.SIGTERM)
        self.assertEqual(again.wait(timeout=60), 0)


if __name__ == "__main__":
    unittest.main()
