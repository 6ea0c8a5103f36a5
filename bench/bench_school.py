"""The school the school-day benchmarks play: the sample school with job details
of their own, a terminal registered with it on a display of its own, and the
measuring media's reports read back from the server.

A job is described by its screens (a list of file lists) and its music."""

import base64
import contextlib
import copy
import json
import os
import subprocess
import sys
import tempfile
import time
from urllib.parse import parse_qs, urlsplit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "integration"))
from programs import SERVER_DIR, ReferenceServer, registered_terminal, wait_for  # noqa: E402
from measuring import common_environment, end_tree  # noqa: E402

MEDIA = os.environ.get("VIREO_SAMPLE_MEDIA") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "build", "sample-media")
BENCH_VIDEO = "Upload/bench/school-1080p30.mp4"
VIDEO_SECONDS = 60
VIDEO_RATE = 30

FILE_TYPES = {"png": 1, "jpg": 1, "mp4": 2, "webm": 2, "mp3": 3, "txt": 4}


def media_file(path, order):
    return {"Id": f"b{order}", "Order": order, "Name": os.path.basename(path), "StateId": 1, "State": "正常",
            "TrueWebPath": path, "Size": 1, "Time": "", "FileType": FILE_TYPES[path.rsplit(".", 1)[1]]}


def job_detail(job_id, name, screens, music=(), template_id=9, full_screen=True):
    """Two screens get equal widths (template 3); one screen covers the frame unless full_screen is False."""
    return {"Id": job_id, "Name": name, "StartDay": "2024-09-01", "EndDay": "2099-07-15", "Pattern": 1,
            "SelectDay": "1,2,3,4,5,6,7", "Level": 1, "Volume": 30, "Type": 1,
            "TemplateId": 3 if len(screens) == 2 else template_id, "TemplateName": name,
            "TemplateCount": len(screens), "HasFoot": 0 if full_screen else 1, "CanEdit": 0,
            "Musics": [media_file(path, order) for order, path in enumerate(music, start=1)],
            "JobTimes": {"Mode": 1, "Number": 1, "Times": [{"BootTime": "00:00:00", "StopTime": "23:59:59"}]},
            "ScreenFiles": [{"IdentifyId": screen, "Files": [media_file(path, order) for order, path in
                                                             enumerate(files, start=1)]}
                            for screen, files in enumerate(screens, start=1)]}


def content_address(site, path):
    """The address the terminal gives a pane to show one file: the file's name shown over
    it by the page, the school's default speeds, sound on."""
    name = base64.b64encode(os.path.basename(path).encode("utf-8")).decode("ascii")
    return f"{site}WebResource/content.html?base={site}&bgsound=&files={path}&names={name}&switch=5&text=3&vol=1"


class BenchSchool:
    """The reference server with the sample school and `details` added, serving the sample media."""

    def __init__(self, details):
        with open(os.path.join(SERVER_DIR, "scenarios", "school.json"), encoding="utf-8") as file:
            scenario = json.load(file)
        scenario = copy.deepcopy(scenario)
        scenario["job_details"] += details
        scenario["today_jobs"] = []
        self.folder = tempfile.TemporaryDirectory(prefix="vireo-bench-school-")
        path = os.path.join(self.folder.name, "bench_school.json")
        with open(path, "w", encoding="utf-8") as file:
            json.dump(scenario, file, ensure_ascii=False)
        if not os.path.isfile(os.path.join(MEDIA, BENCH_VIDEO)):
            raise RuntimeError(f"no {BENCH_VIDEO} in {MEDIA}: build the target bench_media")
        self.server = ReferenceServer(scenario=path, media=MEDIA)

    def close(self):
        self.server.close()
        self.folder.cleanup()

    @contextlib.contextmanager
    def terminal(self, display):
        """A registered terminal on `display`, logged in and on its clock page: (folder, process);
        ended with every process it started afterwards."""
        folder = registered_terminal(self.server)
        # A running clock at ten in the morning: the timeline's jobs start by it.
        today = time.localtime()
        morning = time.mktime(today[:3] + (10, 0, 0) + today[6:])
        self.server.admin("/admin/clock", {"offset": morning - time.time()})
        env = folder.environment(headless=False)
        env.update(common_environment(display))
        # Its output to a file: a pipe that nobody reads fills within a long day, and
        # then every write to it (the sound libraries' complaints on a machine without
        # a sound card) holds the thread that writes.
        with open(os.path.join(folder.root, "output.txt"), "wb") as output:
            process = subprocess.Popen([os.path.join(folder.path, "Vireo")], cwd=folder.path, env=env,
                                       stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        folder.processes.append(process)
        try:
            wait_for(lambda: "clock.html " in folder.log_text() and "加载完成:" in folder.log_text(), timeout=60,
                     what="the clock page loaded")
            yield folder, process
        finally:
            end_tree(process.pid)
            folder.close()

    def play(self, steps):
        """Plays a timeline (see the server's timeline) against the terminal that logged in last."""
        self.server.admin("/admin/timeline", {"steps": steps})

    def playback_reports(self, since=0.0):
        """The measuring media's reports after `since` (time.time()), oldest first: dicts of
        id, decoded, dropped, time (the video's position), ended, at (when it arrived)."""
        reports = []
        for request in self.server.admin("/admin/http/requests"):
            if request["path"] != "/bench/playback" or request["time"] < since:
                continue
            query = {key: values[0] for key, values in parse_qs(urlsplit(request["target"]).query).items()}
            reports.append({"id": query["id"], "decoded": int(query["decoded"]), "dropped": int(query["dropped"]),
                            "time": float(query["time"]), "ended": query["ended"] == "1", "at": request["time"]})
        return reports

