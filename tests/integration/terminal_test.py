"""The real Vireo, headless, from a temporary program folder, against the reference server."""

import json
import os
import signal
import subprocess
import time
import unittest

from programs import ReferenceServer, registered_terminal, wait_for


class TerminalAgainstServer(unittest.TestCase):
    """A registered terminal's program folder and the reference server at 23:00, when every job is over."""

    def setUp(self):
        self.server = ReferenceServer()
        self.addCleanup(self.server.close)
        self.folder = registered_terminal(self.server)
        self.addCleanup(self.folder.close)
        self.settings = os.path.join(self.folder.path, "basic.ini")

    def job_reports(self):
        """(State, job id) of each job report the terminal sent, in order."""
        bodies = [json.loads(packet["body"]) for packet in self.server.admin("/admin/terminals/latest/received")
                  if (packet["main_type"], packet["sub_type"]) == (13, 3055)]
        return [(body["State"], body["BCID"]) for body in bodies if body["Type"] == 1 and not body["FileID"]]

    def send_list(self, *jobs):
        self.server.admin("/admin/terminals/latest/send", {"main_type": 13, "sub_type": 3005, "body": list(jobs)})

    def server_at(self, hour, minute, second=0):
        """The server's clock running from that time today on."""
        today = time.localtime()
        target = time.mktime(today[:3] + (hour, minute, second) + today[6:])
        self.server.admin("/admin/clock", {"offset": target - time.time()})

    def content_page(self, pane="cef_webres_area"):
        return f"[{pane}] 加载:http://{self.server.basic_address}/WebResource/content.html"


class RegisteredTerminal(TerminalAgainstServer):
    def test_logs_in_shows_the_clock_and_leaves_when_removed(self):
        terminal = self.folder.start()
        site = f"http://{self.server.basic_address}/"
        self.folder.wait_for_log(f"[cef_freetime_area] 加载:{site}/editor/clock.html")
        logins = [p for p in self.server.admin("/admin/terminals/latest/received") if p["sub_type"] == 3001]
        self.assertEqual(logins[0]["body"], '{"ID":7}')
        self.assertIn("已经注册", self.folder.log_text())

        self.server.admin("/admin/terminals/latest/send", {"main_type": 13, "sub_type": 3007, "body": ""})
        self.assertEqual(terminal.wait(timeout=60), 0)
        with open(self.settings) as settings:
            stored = settings.read()
        self.assertIn("ClientId=0\n", stored)
        self.assertIn("BasicAddr=\n", stored)
        self.assertIn("type=22", stored)
        self.assertIn("程序退出", self.folder.log_text())


class EditedSchedule(TerminalAgainstServer):
    """The server sends the day's list again whenever someone edits the schedule."""

    JOB = {"OrderNo": 1, "Id": 5, "Name": "早间通知", "BootTime": "00:00:01", "StopTime": "23:59:59", "Level": 2}

    def test_the_same_list_again_leaves_the_job_on_screen(self):
        terminal = self.folder.start()
        self.folder.wait_for_log("Enter NotifyJobDone")  # logged in
        self.send_list(self.JOB)
        content_page = self.content_page()
        self.folder.wait_for_log(content_page)
        self.send_list(self.JOB)
        # Either the job goes on, or (the fault) it is stopped and reported so.
        kept, reported = "当前任务仍应播放，继续:5", "状态更新："
        wait_for(lambda: kept in self.folder.log_text() or reported in self.folder.log_text(),
                 what="the second list handled")
        self.assertFalse(reported in self.folder.log_text(), "the job due now was stopped and reported")
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0)
        self.assertEqual(self.job_reports(), [])
        log = self.folder.log_text()
        self.assertEqual(log.count(content_page), 1, "its page loaded once")
        self.assertEqual(log.count("/editor/clock.html"), 2 * 2, "the clock page at login and at the first list only (each asked and loaded)")


class ReconnectMidJob(TerminalAgainstServer):
    """The server closes the link while the day's noon job (12:00 to 12:30) shows."""

    def test_the_job_comes_back_after_the_login_with_one_stop_for_the_run_that_ended(self):
        self.server_at(12, 10)
        terminal = self.folder.start()
        left_screen = self.content_page("cef_webres_area21")  # a two-screen job
        self.folder.wait_for_log(left_screen)
        self.server.admin("/admin/terminals/latest/close", {})
        self.folder.wait_for_log("[cef_webres_area21] 加载:about:blank")  # the no-connection page blanked it
        self.folder.wait_for_log(left_screen, occurrences=2)
        received = self.server.admin("/admin/terminals/latest/received")
        self.assertEqual((received[0]["main_type"], received[0]["sub_type"]), (13, 3001),
                         "the login goes first on the new connection")
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0)
        self.assertEqual(self.job_reports(), [(1, "6")], "the run the link's loss ended, reported after the login")


class CorrectedServerClock(TerminalAgainstServer):
    """An operator moves the server's clock 10 minutes forward, then back, around a job."""

    JOB = {"OrderNo": 1, "Id": 5, "Name": "早间通知", "BootTime": "22:55:00", "StopTime": "23:05:00", "Level": 2}

    def test_the_job_starts_and_ends_on_the_servers_new_time(self):
        self.server_at(22, 50)
        terminal = self.folder.start()
        self.folder.wait_for_log("Enter NotifyJobDone")  # logged in
        self.send_list(self.JOB)
        self.folder.wait_for_log("接收服务器SubType3056")  # its start armed for 22:55
        self.server_at(23, 0)
        # The time is read every 10 s: the job shows at the next reading, not 5 minutes on.
        self.folder.wait_for_log(self.content_page())
        self.server_at(22, 50)
        self.folder.wait_for_log("服务器时间已校正，重新等待任务结束")
        self.assertEqual(self.job_reports(), [], "the job goes on to 23:05 by the server")
        clock_page = f"[cef_freetime_area] 加载:http://{self.server.basic_address}//editor/clock.html"
        clock_pages = self.folder.log_text().count(clock_page)
        self.server_at(23, 4, 55)
        wait_for(lambda: self.job_reports(), what="the job's stop report")
        self.folder.wait_for_log(clock_page, occurrences=clock_pages + 1)  # the step after its end
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0)
        self.assertEqual(self.job_reports(), [(1, "5")])
        self.assertEqual(self.folder.log_text().count(self.content_page()), 1, "shown once, from its start")


class LateSoundServer(TerminalAgainstServer):
    """The session's sound server comes up after the terminal has logged in."""

    def setUp(self):
        super().setUp()
        # ALSA's default card is the test's own PulseAudio server, which nothing starts on its own.
        self.home = os.path.join(self.folder.root, "home")
        os.makedirs(os.path.join(self.home, ".config", "pulse"))
        with open(os.path.join(self.home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write("pcm.!default { type pulse }\nctl.!default { type pulse }\n")
        with open(os.path.join(self.home, ".config", "pulse", "client.conf"), "w") as client:
            client.write("autospawn = no\n")
        self.env = self.folder.environment()
        self.env["HOME"] = self.home

    def start_sound_server(self):
        server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "-L", "module-null-sink", "-L", "module-native-protocol-unix", "-L", "module-always-sink"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(server.wait, 30)
        self.addCleanup(server.terminate)

    def sink_volume(self):
        return subprocess.run(["pactl", "get-sink-volume", "@DEFAULT_SINK@"], env=self.env,
                              capture_output=True, text=True).stdout

    def test_the_devices_volume_is_set_once_a_mixer_opens(self):
        terminal = self.folder.start(env=self.env)
        self.folder.wait_for_log("设置音量失败:")  # the login's device volume, with no mixer
        self.start_sound_server()
        wait_for(lambda: "Server String" in subprocess.run(["pactl", "info"], env=self.env, capture_output=True,
                                                           text=True).stdout, what="the sound server")
        # Tried again at each heartbeat (every 30 s) until it holds.
        wait_for(lambda: "/  35%" in self.sink_volume(), timeout=75, what="the device's volume, 35%")
        self.folder.wait_for_log("音量已设置:35")
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0)
        errors = self.folder.log_text()
        self.assertEqual(errors.count("设置音量失败:"), 1, "logged once until it changes")


TIME_API = "/api/manage/getservertime"
NESTED_JSON = "[" * 1001 + "]" * 1001


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class HostileServer(TerminalAgainstServer):
    """A broken or hostile server must not crash, flood or freeze the terminal."""

    def start_logged_in(self):
        terminal = self.folder.start()
        self.folder.wait_for_log(f"[cef_freetime_area] 加载:http://{self.server.basic_address}//editor/clock.html")
        return terminal

    def requests_to(self, path):
        return sum(1 for request in self.server.admin("/admin/http/requests") if request["path"] == path)

    def wait_for_requests(self, path, count):
        wait_for(lambda: self.requests_to(path) >= count, timeout=60, what=f"{count} requests to {path}")

    def end(self, terminal):
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0)

    def test_nested_replies_on_every_api_path_are_logged_and_survived(self):
        for path in (TIME_API, "/api/manage/GetWeather"):
            self.server.admin("/admin/http", {"path": path, "body": NESTED_JSON})
        terminal = self.folder.start()
        # Without the server's time the login's scheduler step fails (and is tried again).
        self.folder.wait_for_log("NotifyJobDone 异常")
        self.wait_for_requests(TIME_API, 2)
        self.folder.wait_for_log("Json 解析异常:", occurrences=3)
        self.assertIsNone(terminal.poll())
        self.end(terminal)

        # On the socket server's path the terminal composes the default address and goes on.
        self.server.admin("/admin/http", {"clear": True})
        self.server.admin("/admin/http", {"path": "/api/manage/socketServer", "body": NESTED_JSON})
        terminal = self.folder.start()
        self.folder.wait_for_log("拼接地址：127.0.0.1:13333")
        self.assertIsNone(terminal.poll())
        self.end(terminal)

    def test_a_100_mb_reply_is_refused_at_the_body_limit(self):
        terminal = self.start_logged_in()
        before = self.requests_to(TIME_API)
        peak_before = peak_memory_kib(terminal.pid)
        self.server.admin("/admin/http", {"path": TIME_API, "body": "x" * 1024, "repeat": 100 * 1024})
        self.wait_for_requests(TIME_API, before + 2)
        # Far below the reply's size: the body stops at 8 MiB.
        self.assertLess(peak_memory_kib(terminal.pid) - peak_before, 64 * 1024)
        self.end(terminal)

    def test_a_stalled_server_does_not_hold_up_the_end(self):
        terminal = self.start_logged_in()
        before = self.requests_to(TIME_API)
        self.server.admin("/admin/http", {"path": TIME_API, "stall": True})
        self.addCleanup(self.server.admin, "/admin/http", {"clear": True})
        # Both the top bar's worker and a scheduler step on the network thread wait on it.
        self.wait_for_requests(TIME_API, before + 1)
        self.server.admin("/admin/terminals/latest/send", {"main_type": 13, "sub_type": 3005, "body": [
            {"OrderNo": 1, "Id": 5, "Name": "早读", "BootTime": "07:50:00", "StopTime": "23:50:00", "Level": 2}]})
        self.wait_for_requests(TIME_API, before + 2)
        asked = time.monotonic()
        terminal.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.wait(timeout=60), 0, terminal.stderr.read().decode(errors="replace")[:8000])
        # The HTTP time limit is 15 s; the end does not wait for it.
        self.assertLess(time.monotonic() - asked, 5)

    def test_an_error_page_on_every_tick_costs_little_log(self):
        page = "<html><body>" + "服务器内部错误 " * 60 + "</body></html>"
        self.server.admin("/admin/http", {"path": TIME_API, "status": 500, "body": page})
        terminal = self.folder.start()
        self.folder.wait_for_log("NotifyJobDone 异常")
        before = len(self.folder.log_text().encode())
        time.sleep(60)  # the amount of log that a minute costs is what is measured here
        growth = len(self.folder.log_text().encode()) - before
        self.assertIsNone(terminal.poll())
        self.assertLess(growth, 10 * 1024)
        self.end(terminal)

    def test_a_save_that_cannot_read_the_settings_leaves_them_alone(self):
        terminal = self.start_logged_in()
        os.remove(self.settings)
        # Reading the terminal's own memory at address 0 fails with an I/O error.
        os.symlink("/proc/self/mem", self.settings)
        # A new connection logs in again, and the login saves the settings.
        self.server.admin("/admin/terminals/latest/close", {})
        self.folder.wait_for_log("无法读取配置文件，未保存:")
        self.assertEqual(os.readlink(self.settings), "/proc/self/mem")
        self.assertEqual(os.listdir(self.folder.path).count("basic.ini"), 1)
        self.assertFalse([name for name in os.listdir(self.folder.path) if name.startswith("basic.ini.")])
        self.end(terminal)


if __name__ == "__main__":
    unittest.main()
