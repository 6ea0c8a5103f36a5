"""The terminal in a GNOME session on Wayland (with-gnome), as a stock Debian 12
desktop runs it: the frame over the whole monitor above GNOME's panel, the bar
along its bottom, the top buttons at its top right; an idle session neither
blanks nor locks it."""

import os
import subprocess
import tempfile
import time
import unittest

from programs import ReferenceServer, registered_terminal, wait_for

SCREENS = os.environ.get("VIREO_SCREENSHOT_DIR", tempfile.gettempdir())
WIDTH, HEIGHT = 1920, 1080
CLOCK_EDGE = (0x0B, 0x1E, 0x3A)  # the clock page's edge
BAR = (0x10, 0x29, 0x4B)  # #F0102A4C over the frame


def screenshot(name):
    """The screen as GNOME's own screenshot tool takes it: the path and its RGB bytes."""
    path = os.path.join(SCREENS, name + ".png")
    subprocess.run(["gnome-screenshot", "-f", path], check=True, timeout=60, capture_output=True)
    raw = subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={path}", "!", "pngdec", "!", "videoconvert",
                          "!", "video/x-raw,format=RGB", "!", "fdsink"], check=True, capture_output=True,
                         timeout=60).stdout
    return path, raw


def screen_shield_active():
    """GNOME's lock screen or idle blanking, as its own service answers."""
    return subprocess.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell.ScreenShield", "--object-path",
                           "/org/gnome/ScreenSaver", "--method", "org.gnome.ScreenSaver.GetActive"],
                          capture_output=True, text=True, timeout=30).stdout.strip()


def pixel(raw, x, y):
    at = (y * WIDTH + x) * 3
    return tuple(raw[at:at + 3])


def near(colour, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class GnomeWayland(unittest.TestCase):
    def test_the_frame_covers_the_monitor_and_the_session_never_blanks_it(self):
        server = ReferenceServer()
        self.addCleanup(server.close)
        folder = registered_terminal(server)
        self.addCleanup(folder.close)
        folder.start(env=folder.environment(headless=False))
        folder.wait_for_log("Enter NotifyJobDone")
        os.makedirs(SCREENS, exist_ok=True)

        seen = {}

        def placed():
            _, raw = screenshot("gnome_wayland_clock")
            seen.update(corner=pixel(raw, 4, 4), top_right=pixel(raw, 1700, 4), bar=pixel(raw, 4, HEIGHT - 36),
                        bar_right=pixel(raw, WIDTH - 4, HEIGHT - 4), buttons=pixel(raw, WIDTH - 60, 3))
            return (near(seen["corner"], CLOCK_EDGE) and near(seen["top_right"], CLOCK_EDGE)
                    and near(seen["bar"], BAR) and near(seen["bar_right"], BAR)
                    and max(seen["buttons"]) < 20)
        try:
            wait_for(placed, timeout=60, what="the frame over the whole monitor")
        except AssertionError:
            self.fail(f"GNOME shows something else: {seen}")
        self.assertIn("已离开 GNOME 概览", folder.log_text(), "the log-in's overview left for the terminal")

        # The session goes idle 10 s after the last input; four times that later it is neither
        # blanked nor locked.
        folder.wait_for_log("已申请空闲抑制:org.gnome.SessionManager")
        subprocess.run(["gsettings", "set", "org.gnome.desktop.session", "idle-delay", "10"], check=True)
        deadline = time.monotonic() + 40
        while time.monotonic() < deadline:
            self.assertEqual(screen_shield_active(), "(false,)", "the session blanked or locked the terminal")
            time.sleep(1)

    def test_a_minimised_frame_comes_back_for_an_alarm(self):
        server = ReferenceServer()
        self.addCleanup(server.close)
        folder = registered_terminal(server)
        self.addCleanup(folder.close)
        # An alarm's end sends a tray terminal back to the tray.
        settings_file = os.path.join(folder.path, "basic.ini")
        with open(settings_file) as settings:
            tray_settings = settings.read().replace("tray=0", "tray=1")
        with open(settings_file, "w") as settings:
            settings.write(tray_settings)
        folder.start(env=folder.environment(headless=False))
        folder.wait_for_log("Enter NotifyJobDone")
        os.makedirs(SCREENS, exist_ok=True)

        def alarm(sub_type):
            server.admin("/admin/terminals/latest/send", {"main_type": 13, "sub_type": sub_type, "body": ""})

        def corner(name):
            _, raw = screenshot(name)
            return pixel(raw, 4, 40)
        alarm(3009)
        wait_for(lambda: corner("gnome_wayland_alarm")[0] > 150, timeout=60, what="the alarm page")
        alarm(3010)
        wait_for(lambda: corner("gnome_wayland_minimised")[0] < 100 and not near(corner("gnome_wayland_minimised"),
                                                                               CLOCK_EDGE),
                 timeout=60, what="the frame minimised: GNOME's desktop")
        alarm(3009)
        wait_for(lambda: corner("gnome_wayland_alarm_again")[0] > 150, timeout=60,
                 what="the minimised frame back with the alarm page")


if __name__ == "__main__":
    unittest.main()
