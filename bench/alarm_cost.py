"""What an alarm costs the terminal's own process: its CPU over an idle minute
on the clock page, then over a minute while an alarm sounds (the sound decoded
and played in the terminal's process; where the machine has no audio output,
into a sink that keeps real time). The WebKit processes are not counted: the
alarm's page is a still page. Prints one JSON object.

usage: alarm_cost.py [--seconds S]"""

import argparse
import json
import signal
import sys
import time

from bench_school import BenchSchool
from measuring import cpu_percent, own_display, tree_cpu_ticks
from programs import wait_for

SETTLE_SECONDS = 10


def own_cpu(pid, seconds):
    before = tree_cpu_ticks(pid, only_root=True)
    time.sleep(seconds)
    return cpu_percent(before, tree_cpu_ticks(pid, only_root=True), seconds)


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    school = BenchSchool([])
    try:
        with own_display() as display, school.terminal(display) as (folder, process):
            time.sleep(SETTLE_SECONDS)
            idle = own_cpu(process.pid, args.seconds)
            school.play([{"at": 0, "do": "alarm", "on": True}])
            wait_for(lambda: "开始播放警报" in folder.log_text(), what="the alarm sounding")
            sounding = own_cpu(process.pid, args.seconds)
            school.play([{"at": 0, "do": "alarm", "on": False}])
            wait_for(lambda: "结束警报" in folder.log_text(), what="the alarm ended")
    finally:
        school.close()
    json.dump({"seconds": args.seconds, "idle_cpu_percent": idle, "alarm_cpu_percent": sounding}, sys.stdout)


if __name__ == "__main__":
    main()
