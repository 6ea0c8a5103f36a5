"""A projector plugged in, a monitor's size changed: the terminal's windows cover
the primary monitor at each size, as at a start there, and never the others.
Runs on an X server whose outputs xrandr can change (with-xorg-dummy)."""

import os
import subprocess
import unittest

from programs import ProgramFolder, ReferenceServer, registered_terminal, wait_for

FRAME_TITLE = "校园广播信息发布终端"
ENROLMENT_TITLE = "终端注册窗口"
SIZES = [(1280, 720), (1024, 768), (1920, 1080)]
BAR = (16, 41, 74)         # the bar along the bottom
BUTTONS = (3, 9, 18)       # the top buttons' band at the top right, over the frame
ENROLMENT = (13, 71, 161)  # the enrolment window's background
ENROLMENT_BUTTONS = (4, 22, 50)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60).stdout


def near(color, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(color, expected))


class Shot:
    """One monitor's rectangle of the screen, pixel for pixel."""

    def __init__(self, x, y, width, height):
        self.width, self.height = width, height
        self.data = subprocess.run(
            ["gst-launch-1.0", "-q", "ximagesrc", "use-damage=false", "num-buffers=1", f"startx={x}",
             f"starty={y}", f"endx={x + width - 1}", f"endy={y + height - 1}", "!", "videoconvert", "!",
             "video/x-raw,format=RGB", "!", "fdsink"], capture_output=True, check=True, timeout=60).stdout

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def save(self, name):
        screens = os.environ.get("VIREO_SCREENSHOT_DIR")
        if not screens:
            return
        os.makedirs(screens, exist_ok=True)
        with open(os.path.join(screens, name + ".ppm"), "wb") as image:
            image.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data)


class MonitorChange(unittest.TestCase):
    def setUp(self):
        self.server = ReferenceServer()
        self.addCleanup(self.server.close)
        self.addCleanup(self.restore_monitors)

    def restore_monitors(self):
        run("xrandr", "--output", "DUMMY1", "--off")
        run("xrandr", "--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--primary")

    def start(self, folder, title):
        terminal = folder.start(env=folder.environment(headless=False))
        self.addCleanup(terminal.wait, 60)
        self.addCleanup(terminal.terminate)
        return wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split(),
                        what=title)[0]

    def covers(self, window, x, y, width, height, looks_right, name):
        """Waits until `window` lies exactly over the monitor and its pixels look right."""
        def placed():
            geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
            return (geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]) == tuple(
                map(str, (x, y, width, height)))
        wait_for(placed, what=f"{name} over the monitor {width}x{height}+{x}+{y}")
        shots = []

        def drawn():
            shots[:] = [Shot(x, y, width, height)]
            return looks_right(shots[0])
        try:
            wait_for(drawn, what=f"{name} drawn for {width}x{height}")
        finally:
            if shots:
                shots[0].save(f"monitor_{name}_{width}x{height}+{x}")

    def frame_looks_right(self, shot):
        """The bar along the whole bottom, the top buttons at the top right, the clock page above."""
        w, h = shot.width, shot.height
        r, g, b = shot.pixel(w // 2, 5)
        return (near(shot.pixel(10, h - 10), BAR) and near(shot.pixel(w - 10, h - 10), BAR)
                and near(shot.pixel(w - 4, 27), BUTTONS) and b > r + 40)

    def enrolment_looks_right(self, shot):
        """The address field, white, centred: its right edge 400 pixels right of the middle."""
        w, h = shot.width, shot.height
        row = [x for x in range(w) if min(shot.pixel(x, h // 2 - 100)) >= 245 or min(shot.pixel(x, h // 2 - 110)) >= 245]
        return (near(shot.pixel(w - 10, h - 10), ENROLMENT) and near(shot.pixel(w - 4, 27), ENROLMENT_BUTTONS)
                and bool(row) and abs(max(row) - (w // 2 + 400)) <= 8)

    def test_the_frame_follows_each_size_and_stays_off_a_monitor_added_beside(self):
        folder = registered_terminal(self.server)
        self.addCleanup(folder.close)
        frame = self.start(folder, FRAME_TITLE)
        self.covers(frame, 0, 0, 1920, 1080, self.frame_looks_right, "frame")
        # A window manager holds a window to its minimum size, whatever the monitor.
        hints = run("xprop", "-id", frame, "WM_NORMAL_HINTS")
        if "minimum size:" in hints:
            minimum = hints.split("minimum size:")[1].split("\n")[0].split(" by ")
            self.assertLessEqual(int(minimum[0]), 1024, hints)
            self.assertLessEqual(int(minimum[1]), 720, hints)
        for width, height in SIZES:
            run("xrandr", "--output", "DUMMY0", "--mode", f"{width}x{height}")
            self.covers(frame, 0, 0, width, height, self.frame_looks_right, "frame")
        run("xrandr", "--addmode", "DUMMY1", "1280x720")
        run("xrandr", "--output", "DUMMY1", "--mode", "1280x720", "--left-of", "DUMMY0")
        self.covers(frame, 1280, 0, 1920, 1080, self.frame_looks_right, "frame")
        changes = [line.split("主显示器变化:")[1] for line in folder.log_text().splitlines() if "主显示器变化:" in line]
        self.assertEqual(changes, ["1280x720+0+0", "1024x768+0+0", "1920x1080+0+0", "1920x1080+1280+0"],
                         "each change logged once")

    def test_the_enrolment_window_follows_each_size_with_its_fields_in_sight(self):
        folder = ProgramFolder(watchdog=None)
        self.addCleanup(folder.close)
        window = self.start(folder, ENROLMENT_TITLE)
        for width, height in SIZES:
            run("xrandr", "--output", "DUMMY0", "--mode", f"{width}x{height}")
            self.covers(window, 0, 0, width, height, self.enrolment_looks_right, "enrolment")


if __name__ == "__main__":
    unittest.main()
