"""A long school day, compressed: 300 jobs of two seconds each (an image page
with music, a video page and a two-screen page in turn), sent as the server
would, a list of 15 at a time, with 50 broadcasts and 20 alarms between them.
Every 10 jobs: RSS and open descriptors of the terminal and of each process it
started. Writes every sample to CSV_FILE, plots RSS over the day to PNG_FILE
(gnuplot) and prints one JSON object: the totals after 10 jobs and at the end,
the growth per job, and which jobs never started although no broadcast held them.

usage: long_day.py CSV_FILE PNG_FILE"""

import argparse
import csv
import json
import signal
import subprocess
import sys
import tempfile
import time

from bench_school import BenchSchool, job_detail
from measuring import descendants_and_self, open_fds, own_display, process_name, rss_kib
from programs import wait_for

JOBS = 300
BATCH = 15  # jobs per list: a list of 300 would not fit one packet
JOB_SECONDS = 2
BATCH_GAP = 2  # the clock page between two lists
SAMPLE_EVERY = 10  # jobs
FIRST_ID = 1001
KINDS = [
    dict(screens=[["Upload/image/notice-assembly.png", "Upload/image/notice-library.png"]],
         music=["Upload/music/morning.mp3"], full_screen=False),
    dict(screens=[["Upload/video/campus-news.webm"]]),
    dict(screens=[["Upload/image/notice-sports.png"], ["Upload/video/campus-news.webm"]]),
]
BELL = {"ID": 31, "Name": "上课铃", "PLevel": 5, "FileID": "b1", "FileName": "上课铃.mp3",
        "WebPath": "Upload/broadcast/bell.mp3", "Volume": 50}


def details():
    return [job_detail(FIRST_ID + n, f"第{n + 1}项", **KINDS[n % len(KINDS)]) for n in range(JOBS)]


def job_start(n):
    """Seconds after the timeline's start at which job n (from 0) starts."""
    batch, place = divmod(n, BATCH)
    return BATCH_GAP + batch * (BATCH * JOB_SECONDS + BATCH_GAP) + place * JOB_SECONDS


# 50 broadcasts that end by themselves, and 20 alarms of a second, spread over the day:
# the jobs (from 0) during which each comes.
BROADCAST_JOBS = [3 + 6 * k for k in range(50)]
ALARM_JOBS = [8 + 15 * k for k in range(20)]


def timeline():
    steps = []
    for first in range(0, JOBS, BATCH):
        jobs = [{"id": FIRST_ID + n, "start": job_start(n), "end": job_start(n) + JOB_SECONDS}
                for n in range(first, first + BATCH)]
        steps.append({"at": max(0, job_start(first) - BATCH_GAP), "do": "jobs", "jobs": jobs})
    for k, n in enumerate(BROADCAST_JOBS):
        steps.append({"at": job_start(n) + 0.5, "do": "broadcast", "broadcast": dict(BELL, SessionId=f"s{k}")})
    for n in ALARM_JOBS:
        steps.append({"at": job_start(n) + 0.7, "do": "alarm", "on": True})
        steps.append({"at": job_start(n) + 1.7, "do": "alarm", "on": False})
    return steps


def started_jobs(received):
    """Jobs (from 0) whose page told the server that one of its files plays."""
    started = set()
    for packet in received:
        if packet["sub_type"] != 3055 or not packet.get("body"):
            continue
        report = json.loads(packet["body"])
        if report.get("State") == 2 and report.get("Type") == 1 and str(report.get("BCID", "")).isdigit():
            started.add(int(report["BCID"]) - FIRST_ID)
    return started & set(range(JOBS))


def jobs_lost(started):
    """Jobs that never started, but for the one after each broadcast's job: the bell
    (about 4 s) plays on through that job's two seconds, and a job below the bell's
    priority waits."""
    held = {n + 1 for n in BROADCAST_JOBS}
    return sorted(set(range(JOBS)) - started - held)


def pages_loaded(folder):
    """Pages the terminal has asked its panes to load."""
    return folder.log_text().count("] 加载:")


def sample(root, jobs_started, elapsed, pages):
    rows = []
    for pid in descendants_and_self(root):
        rows.append({"seconds": round(elapsed, 1), "jobs_started": jobs_started, "pages_loaded": pages, "pid": pid,
                     "process": process_name(pid), "rss_kib": rss_kib(pid), "fds": open_fds(pid)})
    return rows


def totals(rows):
    return {"rss_mib": sum(row["rss_kib"] for row in rows) / 1024.0,
            "fds": {f"{row['process']} {row['pid']}": row["fds"] for row in rows},
            "processes": len(rows)}


def cycle_rss_mib(samples, last_job):
    """Mean total RSS of the three samples up to `last_job`: one taken during each kind
    of job, so that what shows at the moment of one sample (an image page, a video)
    does not pass for growth."""
    first_job = last_job - (len(KINDS) - 1) * SAMPLE_EVERY
    kept = [totals(samples[n])["rss_mib"] for n in range(first_job, last_job + 1, SAMPLE_EVERY)]
    return sum(kept) / len(kept)


def plot(samples, png_file):
    """Total RSS and RSS per kind of process (the terminal, WebKit's web and network processes) per job."""
    kinds = sorted({row["process"] for rows in samples.values() for row in rows})
    with tempfile.NamedTemporaryFile("w", suffix=".dat") as data:
        for jobs_started, rows in samples.items():
            per_kind = [sum(row["rss_kib"] for row in rows if row["process"] == kind) / 1024.0 for kind in kinds]
            data.write(f"{jobs_started} {sum(per_kind):.1f} " + " ".join(f"{value:.1f}" for value in per_kind) + "\n")
        data.flush()
        lines = [f"'{data.name}' using 1:2 with linespoints title 'all processes'"]
        lines += [f"'{data.name}' using 1:{3 + i} with linespoints title '{kind}'" for i, kind in enumerate(kinds)]
        script = ("set terminal pngcairo size 960,540; set output '" + png_file + "';"
                  "set title 'RSS over a compressed school day (300 jobs, 50 broadcasts, 20 alarms)';"
                  "set xlabel 'jobs started'; set ylabel 'RSS (MiB)'; set yrange [0:*]; set key outside;"
                  "plot " + ", ".join(lines))
        subprocess.run(["gnuplot", "-e", script], check=True)


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("csv_file")
    parser.add_argument("png_file")
    args = parser.parse_args()
    school = BenchSchool(details())
    samples = {}
    try:
        with own_display() as display, school.terminal(display) as (folder, process):
            school.play(timeline())
            begun = time.monotonic()
            for jobs_started in range(SAMPLE_EVERY, JOBS + 1, SAMPLE_EVERY):
                # Just before the next job: the 10th, 20th ... job has played its two seconds.
                due = job_start(jobs_started - 1) + JOB_SECONDS - 0.3
                wait_for(lambda: time.monotonic() - begun >= due, timeout=due + 5, what="the next sample")
                samples[jobs_started] = sample(process.pid, jobs_started, time.monotonic() - begun,
                                               pages_loaded(folder))
                if process.poll() is not None:
                    raise RuntimeError("the terminal ended during the day")
            status = school.server.admin("/admin/timeline")
            started = started_jobs(school.server.admin("/admin/terminals/latest/received"))
    finally:
        school.close()
    with open(args.csv_file, "w", newline="") as file:
        writer = csv.DictWriter(file, fieldnames=["seconds", "jobs_started", "pages_loaded", "pid", "process", "rss_kib",
                                                  "fds"])
        writer.writeheader()
        for rows in samples.values():
            writer.writerows(rows)
    plot(samples, args.png_file)
    first, last = totals(samples[SAMPLE_EVERY]), totals(samples[JOBS])
    first_kinds, last_kinds = cycle_rss_mib(samples, len(KINDS) * SAMPLE_EVERY), cycle_rss_mib(samples, JOBS)
    json.dump({"jobs": JOBS, "broadcasts": 50, "alarms": 20, "timeline_errors": status["errors"],
               "pages_loaded": {"after_10": samples[SAMPLE_EVERY][0]["pages_loaded"],
                                "after_300": samples[JOBS][0]["pages_loaded"]},
               "jobs_started": len(started), "jobs_lost": jobs_lost(started),
               "after_10": first, "after_300": last,
               "rss_ratio": last["rss_mib"] / first["rss_mib"],
               "rss_first_jobs_mib": first_kinds, "rss_last_jobs_mib": last_kinds,
               "rss_ratio_by_kind": last_kinds / first_kinds,
               "growth_kib_per_job": 1024.0 * (last["rss_mib"] - first["rss_mib"]) / (JOBS - SAMPLE_EVERY)},
              sys.stdout, indent=1)


if __name__ == "__main__":
    main()
