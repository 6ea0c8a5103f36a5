"""The close button of a terminal that is not in tray mode ends the watchdog and
then the terminal at once, on a desktop (with-desktop), with the real programs."""

import os
import subprocess
import unittest

from programs import ProgramFolder, ReferenceServer, processes_running, wait_for

FRAME_TITLE = "校园广播信息发布终端"
# The top buttons lie in the full-screen frame's top-right 90 x 30 pixels (Dui_TopButtion.xml):
# minimise, mute and close share them evenly.
CLOSE_BUTTON_POINT = (1920 - 90 + 75, 15)


def xdotool(*args, timeout=60):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout).stdout.strip()


class CloseButton(unittest.TestCase):
    def setUp(self):
        self.server = ReferenceServer()
        self.addCleanup(self.server.close)
        self.folder = ProgramFolder(watchdog="real")
        self.addCleanup(self.folder.close)
        self.settings = os.path.join(self.folder.path, "basic.ini")
        with open(self.settings, "w") as settings:
            settings.write(f"[Deploy]\nClientId=7\nBasicAddr={self.server.basic_address}\nFullScreen=0\n"
                           "[Version]\ntype=22\ntray=0\n")

    def test_ends_the_watchdog_and_the_terminal_and_keeps_the_settings(self):
        terminal = self.folder.start(env=self.folder.environment(headless=False))
        vireo = os.path.join(self.folder.path, "Vireo")
        vigilo = os.path.join(self.folder.path, "Vigilo")
        self.folder.wait_for_log("Enter NotifyJobDone")  # logged in
        wait_for(lambda: processes_running(vigilo), what="the watchdog")
        frame = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", f"^{FRAME_TITLE}$"),
                         what="the content frame")
        with open(self.settings, "rb") as file:
            before = file.read()

        x, y = CLOSE_BUTTON_POINT
        xdotool("mousemove", "--sync", "--window", frame.splitlines()[0], str(x), str(y), "click", "1")

        wait_for(lambda: not processes_running(vigilo), what="the watchdog to end")
        self.assertEqual(terminal.wait(timeout=30), -9, "killed at once, no orderly end")
        self.assertEqual(processes_running(vireo), [])
        with open(self.settings, "rb") as file:
            self.assertEqual(file.read(), before)


if __name__ == "__main__":
    unittest.main()
