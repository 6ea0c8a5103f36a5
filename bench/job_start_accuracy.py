"""How late a job's page load is asked after its start time by the server's clock.

The reference server's clock runs a whole number of seconds ahead of this
machine's, ten seconds before the sample school's morning job (07:50:00); the
terminal (with WebKit, under Xvfb) logs in, asks for the job's detail and waits
for its start.
The pane's log line "[<pane>] 加载:<url>" gives the moment of the ask. Prints
one JSON object: the lateness of each run in milliseconds and their median.

usage: job_start_accuracy.py [--runs N]"""

import argparse
import datetime
import json
import os
import re
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "integration"))
from programs import ProgramFolder, ReferenceServer, wait_for  # noqa: E402
from measuring import common_environment, end_tree, own_display  # noqa: E402

JOB_START = datetime.time(7, 50, 0)
LEAD_SECONDS = 10
CONTENT_LOAD = re.compile(r"^I(\d{8} \d\d:\d\d:\d\d\.\d{6}) .*\] 加载:(?!\S*clock\.html)", re.M)


def local_epoch(stamp):
    return datetime.datetime.strptime(stamp, "%Y%m%d %H:%M:%S.%f").timestamp()


def one_run(server):
    start = datetime.datetime.combine(datetime.date.today(), JOB_START).timestamp()
    offset = round(start - LEAD_SECONDS - time.time())  # whole seconds: the clocks tick together
    server.admin("/admin/clock", {"offset": offset})
    folder = ProgramFolder(watchdog=None)
    try:
        with own_display() as display:
            with open(os.path.join(folder.path, "basic.ini"), "w") as settings:
                settings.write(f"[Deploy]\nClientId=7\nBasicAddr={server.basic_address}\nFullScreen=0\n"
                               "[Version]\ntype=22\ntray=0\n")
            env = folder.environment(headless=False)
            env.update(common_environment(display))
            terminal = folder.start("Vireo", env=env)
            asked = wait_for(lambda: CONTENT_LOAD.search(folder.log_text()), timeout=LEAD_SECONDS + 30,
                             what="the job's page asked for")
            end_tree(terminal.pid)
            return 1000.0 * (local_epoch(asked.group(1)) + offset - start)
    finally:
        folder.close()


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    server = ReferenceServer()
    try:
        late = [one_run(server) for _ in range(args.runs)]
    finally:
        server.close()
    json.dump({"late_ms": late, "median_late_ms": statistics.median(late)}, sys.stdout)


if __name__ == "__main__":
    main()
