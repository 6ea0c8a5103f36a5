"""What the terminal adds to video playback: the measuring video (1080p30, one
minute) played by the terminal through a job and by the bare WebKitGTK window
from the same page of the reference server, in pairs, each in its own Xvfb;
in one pane, then in the two-screen layout (two panes side by side, equal
widths; the bare window shows two views the same way). Frames decoded and dropped
over each video's minute, as the page reads them
(HTMLVideoElement.getVideoPlaybackQuality) and reports them to the server; CPU of
the program and every process it started over 50 s from the moment every pane
plays, and of the program's own process alone; RSS and processes at the end of
those 50 s. Prints one JSON object: every run, the medians, and the median of
the CPU differences within each pair of runs.

usage: playback_costs.py BARE_WINDOW [--runs N]"""

import argparse
import json
import signal
import statistics
import subprocess
import sys
import time

from bench_school import BENCH_VIDEO, VIDEO_RATE, VIDEO_SECONDS, BenchSchool, content_address, job_detail
from measuring import (common_environment, cpu_percent, descendants_and_self, end_tree, own_display, rss_kib,
                       tree_cpu_ticks)
from programs import wait_for

LAYOUTS = {"one pane": (61, 1), "two panes": (62, 2)}  # job id, panes
DETAILS = [job_detail(61, "测量视频", [[BENCH_VIDEO]]), job_detail(62, "测量视频双屏", [[BENCH_VIDEO], [BENCH_VIDEO]])]
EXPECTED_FRAMES = VIDEO_SECONDS * VIDEO_RATE
CPU_SECONDS = 50  # within the video's minute, from the moment every pane plays


def measure_playback(school, root, panes, since):
    """Waits for `panes` videos to start; CPU over CPU_SECONDS from there, RSS and processes
    at its end; frames as each video reports them at its end."""
    def started():
        ids = []
        for report in school.playback_reports(since):
            if report["id"] not in ids:
                ids.append(report["id"])
        return ids[:panes] if len(ids) >= panes else None

    ids = wait_for(started, timeout=90, what="the videos started")
    before = tree_cpu_ticks(root)
    time.sleep(CPU_SECONDS)
    after = tree_cpu_ticks(root)
    own = cpu_percent({root: before.get(root, 0)}, {root: after.get(root, 0)}, CPU_SECONDS)
    cpu = cpu_percent(before, after, CPU_SECONDS)
    tree = descendants_and_self(root)

    # Its last frame shown: now and then the engine never says "ended" for one of two
    # players of the same file (it stays on its last frame), so the position tells.
    def finished():
        last = {}
        for report in school.playback_reports(since):
            if report["id"] in ids and (report["ended"] or report["time"] >= VIDEO_SECONDS - 0.1):
                last.setdefault(report["id"], report)
        return [last[i] for i in ids] if len(last) == len(ids) else None

    finals = wait_for(finished, timeout=VIDEO_SECONDS + 30, what="the videos at their end")
    dropped = sum(final["dropped"] for final in finals)
    return {
        "decoded": [final["decoded"] for final in finals],
        "dropped": [final["dropped"] for final in finals],
        "dropped_percent": 100.0 * dropped / (EXPECTED_FRAMES * panes),
        "cpu_percent": cpu,
        "own_cpu_percent": own,
        "rss_mib": sum(rss_kib(pid) for pid in tree) / 1024.0,
        "processes": len(tree),
    }


def run_bare(school, bare_window, panes, display):
    # The very page the terminal's pane loads, file name over the video included.
    url = content_address(f"http://{school.server.basic_address}/", BENCH_VIDEO)
    since = time.time()
    process = subprocess.Popen([bare_window] + [url] * panes, env=common_environment(display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return measure_playback(school, process.pid, panes, since)
    finally:
        end_tree(process.pid)
        process.wait()


def run_terminal(school, job_id, panes, display):
    with school.terminal(display) as (_, process):
        since = time.time()
        school.play([{"at": 0, "do": "jobs", "jobs": [{"id": job_id, "start": 3, "end": 3 + VIDEO_SECONDS + 60}]}])
        return measure_playback(school, process.pid, panes, since)


def paired_differences(programs, key):
    """`key` (a CPU share) of each terminal run less that of the bare run of its pair: the
    machine's slow swings (other guests of a virtual machine) touch both runs of a pair alike."""
    differences = [terminal[key] - bare[key] for bare, terminal in zip(programs["bare"], programs["terminal"])]
    return {"each": differences, "median": statistics.median(differences)}


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("bare_window")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    school = BenchSchool(DETAILS)
    runs = {layout: {"bare": [], "terminal": []} for layout in LAYOUTS}
    try:
        for layout, (job_id, panes) in LAYOUTS.items():
            for pair in range(args.runs):
                # Which program goes first alternates, so that what the second run of a pair
                # meets (a warm page cache, the first one's leftovers) falls on both alike.
                for name in ("bare", "terminal") if pair % 2 == 0 else ("terminal", "bare"):
                    with own_display() as display:
                        figures = (run_bare(school, args.bare_window, panes, display) if name == "bare"
                                   else run_terminal(school, job_id, panes, display))
                    print(f"{layout}, {name}: {json.dumps(figures)}", file=sys.stderr)
                    runs[layout][name].append(figures)
    finally:
        school.close()
    keys = ("dropped_percent", "cpu_percent", "own_cpu_percent", "rss_mib", "processes")
    medians = {layout: {name: {key: statistics.median(run[key] for run in results) for key in keys}
                        for name, results in programs.items()}
               for layout, programs in runs.items()}
    json.dump({"video": BENCH_VIDEO, "expected_frames": EXPECTED_FRAMES, "median": medians,
               "paired_cpu_difference": {layout: paired_differences(programs, "cpu_percent")
                                         for layout, programs in runs.items()},
               "paired_own_cpu_difference": {layout: paired_differences(programs, "own_cpu_percent")
                                             for layout, programs in runs.items()},
               "runs": runs},
              sys.stdout, indent=1)


if __name__ == "__main__":
    main()
