"""The demo played for real: a school day against a fresh terminal on an Xvfb of
its own, its screenshots looked at pixel by pixel, and nothing left running."""

import glob
import os
import re
import signal
import subprocess
import sys
import time
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DEMO = os.path.join(ROOT, "demo", "run-demo")
BIN_DIR = os.environ["VIREO_BIN_DIR"]
MEDIA = os.environ["VIREO_SAMPLE_MEDIA"]
SCREENS = os.environ["VIREO_DEMO_SCREENS"]
THUMB = (96, 54)


def demo_command(*extra):
    return [sys.executable, DEMO, "--program", BIN_DIR, "--media", MEDIA, "--xvfb", *extra]


def thumbnail(png):
    """The screenshot scaled down to RGB bytes, read through GStreamer."""
    raw = png + ".rgb"
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={png}", "!", "pngdec", "!", "videoconvert", "!",
                    "videoscale", "!", f"video/x-raw,format=RGB,width={THUMB[0]},height={THUMB[1]}", "!",
                    "filesink", f"location={raw}"], check=True)
    with open(raw, "rb") as file:
        data = file.read()
    os.remove(raw)
    return data


def pixel(data, x, y):
    """The colour at a fraction of the width and height."""
    at = (int(y * (THUMB[1] - 1)) * THUMB[0] + int(x * (THUMB[0] - 1))) * 3
    return tuple(data[at:at + 3])


def screenshots(stage):
    shots = sorted(glob.glob(os.path.join(SCREENS, f"*-{stage}.png")))
    if not shots:
        raise AssertionError(f"no screenshot of the stage {stage!r} in {SCREENS}")
    return shots


# What one of each stage's screenshots shows at one point (fractions of the screen).
STAGE_PIXELS = [
    # The clock page: dark blue.
    ("jobs", (0.5, 0.05), lambda r, g, b: b > r + 40 and r < 40),
    # The morning notice: one of its images, blue or green, fills the screen.
    ("notice", (0.5, 0.05), lambda r, g, b: r < 80 and max(g, b) > 90),
    # The midday news: the video's black on the left screen, before and after the live video.
    ("news", (0.2, 0.4), lambda r, g, b: max(r, g, b) < 30),
    ("news-resumed", (0.2, 0.4), lambda r, g, b: max(r, g, b) < 30),
    # The live video: the test card's yellow bar.
    ("live", (0.2, 0.3), lambda r, g, b: r > 180 and g > 180 and b < 90),
    # The broadcast page: a deeper blue than the clock's.
    ("broadcast", (0.5, 0.05), lambda r, g, b: b > 90 and r < 40),
    # The alarm: red.
    ("alarm", (0.5, 0.05), lambda r, g, b: r > 150 and g < 60 and b < 60),
    # Without the server: the grey-blue no-connection page.
    ("no-connection", (0.5, 0.05), lambda r, g, b: max(r, g, b) < 70 and b - r < 35),
]


def left_running(program_folder):
    """Live processes that the demo of this program folder started."""
    mark = ("VIREO_DEMO_FOLDER=" + os.path.dirname(program_folder)).encode()
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/environ", "rb") as file:
                if mark not in file.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/stat") as stat:
                if stat.read().rsplit(") ", 1)[1].startswith("Z"):
                    continue  # ended, waiting for a parent that is not ours to collect it
        except OSError:
            continue
        found.append(int(entry))
    return found


class SchoolDay(unittest.TestCase):
    def test_a_whole_day_reports_everything_and_the_screens_show_each_stage(self):
        for old in glob.glob(os.path.join(SCREENS, "*.png")):
            os.remove(old)
        result = subprocess.run(demo_command("--once", "--screens", SCREENS), stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=600)
        print(result.stdout)
        self.assertEqual(result.returncode, 0, "a report the day expects did not arrive")
        self.assertIn("every expected report arrived", result.stdout)
        self.assertIn("Vigilo started the terminal again", result.stdout)
        program = re.search(r"Vireo started in (\S+)", result.stdout).group(1)
        self.assertEqual(left_running(program), [])

        for stage, where, looks_right in STAGE_PIXELS:
            seen = [pixel(thumbnail(shot), *where) for shot in screenshots(stage)]
            self.assertTrue(any(looks_right(*colour) for colour in seen), f"{stage}: {seen}")

    def test_sigterm_stops_everything_it_started(self):
        demo = subprocess.Popen(demo_command(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        deadline = time.monotonic() + 120
        for line in demo.stdout:
            lines.append(line)
            if "login as client" in line or time.monotonic() > deadline:
                break
        program = re.search(r"Vireo started in (\S+)", "".join(lines)).group(1)
        self.assertTrue(left_running(program), "the demo started nothing")
        demo.send_signal(signal.SIGTERM)
        demo.stdout.read()
        self.assertEqual(demo.wait(timeout=60), 0)
        self.assertEqual(left_running(program), [])


if __name__ == "__main__":
    unittest.main()
