"""The kiosk's session run on an X server of its own, as LightDM starts it: the
terminal's frame covers the screen, and neither the saver nor power saving is on."""

import os
import signal
import subprocess
import unittest

from programs import ReferenceServer, processes_running, registered_terminal, wait_for

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
KIOSK_SESSION = os.path.join(ROOT, "packaging", "kiosk-session")
FRAME_TITLE = "校园广播信息发布终端"
# The top buttons lie in the full-screen frame's top-right 90 x 30 pixels: minimise, mute, close.
CLOSE_BUTTON_POINT = (1920 - 90 + 75, 15)
THUMB = (96, 54)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60).stdout


def screen_thumbnail():
    """The whole screen scaled down to RGB bytes."""
    return subprocess.run(["gst-launch-1.0", "-q", "ximagesrc", "use-damage=false", "num-buffers=1", "!",
                           "videoconvert", "!", "videoscale", "!",
                           f"video/x-raw,format=RGB,width={THUMB[0]},height={THUMB[1]}", "!", "fdsink"],
                          capture_output=True, check=True, timeout=60).stdout


def pixel(data, x, y):
    at = (int(y * (THUMB[1] - 1)) * THUMB[0] + int(x * (THUMB[0] - 1))) * 3
    return tuple(data[at:at + 3])


class KioskSession(unittest.TestCase):
    def test_shows_the_terminal_full_screen_and_never_blanks(self):
        server = ReferenceServer()
        self.addCleanup(server.close)
        folder = registered_terminal(server)
        self.addCleanup(folder.close)
        env = dict(folder.environment(headless=False), VIREO_PROGRAM_FOLDER=folder.path)
        session = subprocess.Popen([KIOSK_SESSION], env=env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def end_session():
            os.killpg(session.pid, signal.SIGKILL)
            session.wait()
            for pid in processes_running(os.path.join(folder.path, "Vireo")):
                os.kill(pid, signal.SIGKILL)
        self.addCleanup(end_session)

        folder.wait_for_log("Enter NotifyJobDone")  # logged in, the day's jobs asked for
        frame = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", f"^{FRAME_TITLE}$").split(),
                         what="the content frame")[0]
        wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in run("xprop", "-id", frame, "_NET_WM_STATE"),
                 what="the frame full screen")
        geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", frame).split())
        self.assertEqual((geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]),
                         ("0", "0", "1920", "1080"))

        settings = run("xset", "q")
        self.assertIn("timeout:  0", settings, "the session's X server never starts its saver")
        if "DPMS is" in settings:
            self.assertIn("DPMS is Disabled", settings)

        # The clock page's dark blue at the top, the bar's along the bottom.
        def looks_right():
            shot = screen_thumbnail()
            r, g, b = pixel(shot, 0.5, 0.05)
            return b > r + 40 and r < 40 and pixel(shot, 0.02, 0.97) != (0, 0, 0)
        wait_for(looks_right, what="the clock page over the whole screen")
        screens = os.environ.get("VIREO_SCREENSHOT_DIR")
        if screens:
            os.makedirs(screens, exist_ok=True)
            subprocess.run(["gst-launch-1.0", "-q", "ximagesrc", "use-damage=false", "num-buffers=1", "!",
                            "videoconvert", "!", "pngenc", "!", "filesink",
                            f"location={os.path.join(screens, 'kiosk_session.png')}"], check=True, timeout=60)


        # Nobody at a kiosk can start the terminal again: the session does, whether the
        # close button ended it or it was killed.
        vireo = os.path.join(folder.path, "Vireo")
        for how in ("the close button", "a kill"):
            ended = processes_running(vireo)
            if how == "a kill":
                for pid in ended:
                    os.kill(pid, signal.SIGKILL)
            else:
                x, y = CLOSE_BUTTON_POINT
                run("xdotool", "mousemove", "--sync", "--window", frame, str(x), str(y), "click", "1")
            wait_for(lambda: set(processes_running(vireo)) - set(ended), what=f"the terminal back after {how}")
            frame = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name",
                                         f"^{FRAME_TITLE}$").split(), what=f"the frame again after {how}")[0]


if __name__ == "__main__":
    unittest.main()
