"""The terminal against a bare WebKitGTK window showing the same clock page from
the reference server, each in its own Xvfb, alternating: start to page loaded,
CPU share over an idle minute and total RSS, each counted over the program and
every process it started (the WebKit processes). Prints one JSON object: the
median of each figure per program, and every run.

usage: compare_with_bare_engine.py BARE_WINDOW [--runs N] [--idle-seconds S]"""

import argparse
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "integration"))
from programs import ReferenceServer, registered_terminal, wait_for  # noqa: E402
from measuring import (common_environment, cpu_percent, end_tree, own_display, rss_kib,  # noqa: E402
                       tree_cpu_ticks)

SETTLE_SECONDS = 10  # after the page has loaded, before the idle minute begins


def idle_figures(root, seconds):
    """CPU share in % of one core over `seconds`, and RSS in MiB at its end, of the tree under `root`."""
    before = tree_cpu_ticks(root)
    time.sleep(seconds)
    after = tree_cpu_ticks(root)
    return {
        "cpu_percent": cpu_percent(before, after, seconds),
        "rss_mib": sum(rss_kib(pid) for pid in after) / 1024.0,
        "processes": len(after),
    }


def run_bare(bare_window, url, display, idle_seconds):
    started = time.monotonic()
    process = subprocess.Popen([bare_window, url], env=common_environment(display), stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        line = process.stdout.readline()
        if not line.startswith("loaded "):
            raise RuntimeError(f"the bare window ended before loading {url}")
        figures = {"load_seconds": time.monotonic() - started}
        time.sleep(SETTLE_SECONDS)
        figures.update(idle_figures(process.pid, idle_seconds))
        return figures
    finally:
        end_tree(process.pid)
        process.wait()


def run_terminal(server, url, display, idle_seconds):
    folder = registered_terminal(server)
    try:
        env = folder.environment(headless=False)
        env.update(common_environment(display))
        started = time.monotonic()
        process = folder.start("Vireo", env=env)
        # The terminal asks for the page below its site address "http://host:port/".
        loaded = re.compile("加载完成:" + re.escape(url).replace("/editor", "/+editor") + " ")
        wait_for(lambda: loaded.search(folder.log_text()), timeout=60, what="the clock page loaded")
        figures = {"load_seconds": time.monotonic() - started}
        time.sleep(SETTLE_SECONDS)
        figures.update(idle_figures(process.pid, idle_seconds))
        end_tree(process.pid)
        return figures
    finally:
        folder.close()


def main():
    # A stop ends every program started here, through the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("bare_window")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle-seconds", type=int, default=60)
    args = parser.parse_args()

    server = ReferenceServer()
    runs = {"bare": [], "terminal": []}
    try:
        url = f"http://{server.basic_address}/editor/clock.html"
        for _ in range(args.runs):
            for name in ("bare", "terminal"):
                with own_display() as display:
                    if name == "bare":
                        figures = run_bare(args.bare_window, url, display, args.idle_seconds)
                    else:
                        figures = run_terminal(server, url, display, args.idle_seconds)
                print(f"{name}: {json.dumps(figures)}", file=sys.stderr)
                runs[name].append(figures)
    finally:
        server.close()

    medians = {name: {key: statistics.median(run[key] for run in results) for key in results[0]}
               for name, results in runs.items()}
    json.dump({"url": url, "idle_seconds": args.idle_seconds, "median": medians, "runs": runs}, sys.stdout, indent=1)


if __name__ == "__main__":
    main()
