"""Writes bench/RESULTS.md from what scripts/bench measured (a folder of JSON files).
A section whose measurements are not in the folder (a partial run, `scripts/bench
urgent`) is kept as it stands in OUTPUT.

usage: write_results.py RESULTS_FOLDER OUTPUT"""

import datetime
import json
import os
import platform
import subprocess
import sys


def load(folder, name):
    with open(os.path.join(folder, name)) as file:
        return json.load(file)


def medians(report):
    """Google Benchmark's median rows by run name."""
    return {row["run_name"]: row for row in report["benchmarks"] if row.get("aggregate_name") == "median"}


def micros(row):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[row["time_unit"]]
    return row["real_time"] * scale


def command_output(*command):
    try:
        return subprocess.run(command, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def cpu():
    model = "unknown"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{model}, {os.cpu_count()} cores"


def machine():
    with open("/proc/meminfo") as meminfo:
        memory = int(meminfo.readline().split()[1]) / 1024 / 1024
    release = "unknown"
    if os.path.exists("/etc/debian_version"):
        with open("/etc/debian_version") as version:
            release = "Debian " + version.read().strip()
    return [
        f"- Memory {memory:.0f} GiB; system: {release}, Linux {platform.release()}",
        f"- WebKitGTK {command_output('pkg-config', '--modversion', 'webkit2gtk-4.1')}, "
        f"GTK {command_output('pkg-config', '--modversion', 'gtk+-3.0')}, Xvfb at 1920x1080x24",
    ]


def stamp():
    return (f"Measured {datetime.datetime.now():%Y-%m-%d %H:%M}, commit "
            f"{command_output('git', 'rev-parse', '--short', 'HEAD')}, on {cpu()}.")


def verdict(ok):
    return "yes" if ok else "**no**"


def packet_section(folder):
    now = medians(load(folder, "packet.json"))
    before = medians(load(folder, "packet-baseline.json"))
    decode8k, decode8k_before = micros(now["BM_DecodePacket/8192"]), micros(before["BM_DecodePacket/8192"])
    lines = ["## Packets", "",
             "Decode: header and body of a packet through the packet reader, the body (JSON with Chinese names) "
             "converted to local text. Before: the same benchmark built against the last commit with the general "
             "converter.", "",
             "| Body bytes | Decode µs | ns per byte | Decode µs before | Encode µs |", "|---|---|---|---|---|"]
    for size, encode_size in (("0", "0"), ("256", "256"), ("8192", "8191")):
        decode = micros(now[f"BM_DecodePacket/{size}"])
        per_byte = f"{1000 * decode / (int(size) + 36):.2f}"
        lines.append(f"| {size} | {decode:.2f} | {per_byte} | {micros(before[f'BM_DecodePacket/{size}']):.2f} | "
                     f"{micros(now[f'BM_EncodePacket/{encode_size}']):.2f} (body {encode_size}) |")
    speedup = decode8k_before / decode8k
    lines += ["", f"Decoding an 8 KiB body: {speedup:.0f} × faster than before "
              f"(target at least 10 ×: {verdict(speedup >= 10)}). An outgoing body is at most 8191 bytes.", ""]
    return lines


def codec_section(folder):
    rows = medians(load(folder, "codec.json"))
    lines = ["## Text conversion (UTF-8 to local text, local charset UTF-8)", "",
             "| Bytes | Linear pass µs | MB/s | General converter µs | × |", "|---|---|---|---|---|"]
    for size in ("256", "8192", "65536", "4194304", "8388608"):
        fast, general = rows[f"BM_Utf8ToLocal/{size}"], rows[f"BM_GeneralConverter/{size}"]
        lines.append(f"| {size} | {micros(fast):.1f} | {fast['bytes_per_second'] / 1e6:.0f} | {micros(general):.1f} | "
                     f"{micros(general) / micros(fast):.0f} |")
    return lines + [""]


def receive_section(folder):
    rows = medians(load(folder, "receive.json"))
    def rate(info_lines):
        return rows[f"BM_ReceivePath/info_lines:{info_lines}/real_time"]["items_per_second"]
    flushed = rate(1)
    return ["## Receive path", "",
            "Packets of 13/3055 size (212-byte body) written by a loopback server, read by the terminal's TCP client, "
            "decoded and dispatched by the application object, one core (`taskset`). Every message writes five "
            "INFO lines. The terminal flushes each line to the log file at once; the other two rows show what "
            "that costs.", "",
            "| INFO lines | Messages per second |", "|---|---|",
            f"| written, each flushed at once (the terminal) | {flushed:,.0f} |",
            f"| written, held by the logging library up to 1 s or a full buffer | {rate(2):,.0f} |",
            f"| formatted, not written | {rate(0):,.0f} |", "",
            "The former target of 100 000 a second is withdrawn: every line stays flushed at once.", ""]


def scheduler_section(folder):
    rows = medians(load(folder, "scheduler.json"))
    accuracy = load(folder, "job-start.json")
    lines = ["## Scheduler", "",
             "One step over a day with some jobs already over and one ahead (in the terminal a time reading is the "
             "server's clock as last read by its worker, advanced by the steady clock: no request).", "",
             "| Jobs over | Step µs | Time readings per step |", "|---|---|---|"]
    for jobs in ("1", "10", "100"):
        row = rows[f"BM_SchedulerStep/{jobs}"]
        lines.append(f"| {jobs} | {micros(row):.1f} | {row['time_requests_per_step']:.0f} |")
    late = ", ".join(f"{value:.1f}" for value in accuracy["late_ms"])
    median = accuracy["median_late_ms"]
    lines += ["", f"Job start (WebKit under Xvfb): the job's page is asked {median:.1f} ms after its start by the server's clock "
              f"(median; runs {late} ms). Target at most 50 ms: {verdict(0 <= median <= 50)}.", ""]
    return lines


def engine_section(folder):
    report = load(folder, "engine.json")
    bare, terminal = report["median"]["bare"], report["median"]["terminal"]
    rss_ratio = terminal["rss_mib"] / bare["rss_mib"]
    cpu_extra = terminal["cpu_percent"] - bare["cpu_percent"]
    load_extra = terminal["load_seconds"] - bare["load_seconds"]
    runs = len(report["runs"]["bare"])
    lines = ["## Against the bare engine", "",
             f"The terminal and a bare WebKitGTK window (`bench/bare_window.c`: one window, one view) showing the same "
             f"clock page from the reference server, each in a fresh Xvfb, {runs} alternating runs, medians. Figures "
             f"cover the program and every process it started. CPU over {report['idle_seconds']} s idle, 10 s after the "
             "page loaded; RSS at the end of that minute; load time from the program's start to the page loaded "
             "(the terminal logs in first, after its 1 s pause before the first connection).", "",
             "| | Bare window | Terminal | Terminal vs bare | Target | Met |", "|---|---|---|---|---|---|",
             f"| RSS MiB | {bare['rss_mib']:.0f} | {terminal['rss_mib']:.0f} | {rss_ratio:.3f} × | at most 1.05 × | "
             f"{verdict(rss_ratio <= 1.05)} |",
             f"| CPU % of a core | {bare['cpu_percent']:.2f} | {terminal['cpu_percent']:.2f} | {cpu_extra:+.2f} | "
             f"at most +0.5 | {verdict(cpu_extra <= 0.5)} |",
             f"| Start to clock page loaded, s | {bare['load_seconds']:.2f} | {terminal['load_seconds']:.2f} | "
             f"{load_extra:+.2f} | at most +1.1 | {verdict(load_extra <= 1.1)} |", "",
             "Every run:", "", "| Run | Program | RSS MiB | CPU % | Load s |", "|---|---|---|---|---|"]
    for index in range(runs):
        for name in ("bare", "terminal"):
            run = report["runs"][name][index]
            lines.append(f"| {index + 1} | {name} | {run['rss_mib']:.0f} | {run['cpu_percent']:.2f} | "
                         f"{run['load_seconds']:.2f} |")
    return lines + [""]


def urgent_section(folder):
    report = load(folder, "urgent.json")
    lines = ["## Urgent messages", "",
             "From the push of an audio broadcast to its page load being asked, and from the push of an alarm to its "
             "page showing, 20 tries each, milliseconds. Before each try a job list makes the scheduler step. The "
             "terminal runs in one process with headless windows and fake panes (`bench/urgent_bench.cpp`) against "
             "the reference server on loopback; the figures include the server's push and a look every 5 ms at most. "
             "Stalled: every request to the time API is held unanswered (the HTTP limit is 15 s).", "",
             "| Time API | Broadcast median | Broadcast worst | Alarm median | Alarm worst | Target (worst) | Met |",
             "|---|---|---|---|---|---|---|"]
    for name, label in (("answering", "answering"), ("stalled", "stalled")):
        row = report[name]
        worst = max(row["broadcast"]["worst"], row["alarm"]["worst"])
        lines.append(f"| {label} | {row['broadcast']['median']:.1f} | {row['broadcast']['worst']:.1f} | "
                     f"{row['alarm']['median']:.1f} | {row['alarm']['worst']:.1f} | at most 200 | "
                     f"{verdict(worst <= 200)} |")
    return lines + [""]


def playback_section(folder):
    report = load(folder, "playback.json")
    runs = len(report["runs"]["one pane"]["bare"])
    lines = ["## Video playback", "",
             f"The measuring video (`{report['video']}`: 1080p30, one minute, H.264 in MP4, made by "
             "`bench/make-bench-media` with openh264enc; WebKit plays it through GStreamer's avdec_h264) played by "
             "the terminal through a job and by the bare window from the same page of the reference server, each in "
             f"a fresh Xvfb, {runs} pairs of runs, medians. Frames as the page reads them "
             "(`getVideoPlaybackQuality()`), dropped against the "
             f"{report['expected_frames']} frames per pane; CPU of the program and every process it started over "
             "50 s from the moment every pane plays (and of the program's own process alone); RSS at the end of "
             "those 50 s. Two panes: side by side in equal widths (the bare window shows two views the same way). "
             "CPU is compared within each pair of runs (the bare window first in the odd pairs, the terminal first "
             "in the even ones): on a shared virtual machine the same program's runs spread over several points.", "",
             "| Layout | Program | Dropped % | CPU % of a core | of which its own process | RSS MiB | Processes |",
             "|---|---|---|---|---|---|---|"]
    for layout, programs in report["median"].items():
        for name in ("bare", "terminal"):
            row = programs[name]
            lines.append(f"| {layout} | {name} | {row['dropped_percent']:.2f} | {row['cpu_percent']:.1f} | "
                         f"{row['own_cpu_percent']:.1f} | {row['rss_mib']:.0f} | {row['processes']:.0f} |")
    lines += ["", "| Layout | Dropped, terminal − bare | Target | Met | CPU, terminal − bare (median of the pairs; "
              "each pair) | Target | Met | of which the program's own process (median of the pairs; each pair) |",
              "|---|---|---|---|---|---|---|---|"]

    def paired(name, layout):
        figures = report[name][layout]
        return f"{figures['median']:+.1f} points ({', '.join(f'{each:+.1f}' for each in figures['each'])})"

    for layout, programs in report["median"].items():
        dropped = programs["terminal"]["dropped_percent"] - programs["bare"]["dropped_percent"]
        met = report["paired_cpu_difference"][layout]["median"] <= 1
        lines.append(f"| {layout} | {dropped:+.2f} points | at most +0.5 | {verdict(dropped <= 0.5)} | "
                     f"{paired('paired_cpu_difference', layout)} | at most +1 | {verdict(met)} | "
                     f"{paired('paired_own_cpu_difference', layout)} |")
    lines += ["", "Every run (frames decoded / dropped per pane):", "",
              "| Layout | Run | Program | Decoded | Dropped | CPU % | own process % | RSS MiB |",
              "|---|---|---|---|---|---|---|---|"]
    for layout, programs in report["runs"].items():
        for index in range(runs):
            for name in ("bare", "terminal"):
                run = programs[name][index]
                lines.append(f"| {layout} | {index + 1} | {name} | {' / '.join(map(str, run['decoded']))} | "
                             f"{' / '.join(map(str, run['dropped']))} | {run['cpu_percent']:.1f} | "
                             f"{run['own_cpu_percent']:.1f} | {run['rss_mib']:.0f} |")
    return lines + [""]


def lost_jobs(jobs):
    shown = ", ".join(str(n + 1) for n in jobs[:20])
    return (shown + (" …" if len(jobs) > 20 else "")) if jobs else "none"


def long_day_section(folder):
    report = load(folder, "long-day.json")
    first, last = report["after_10"], report["after_300"]
    fds_change = {name: last["fds"].get(name, 0) - count for name, count in first["fds"].items()}
    fds_flat = set(first["fds"]) == set(last["fds"]) and all(abs(change) <= 5 for change in fds_change.values())
    rows = [f"| {name} | {count} | {last['fds'].get(name, '—')} |" for name, count in first["fds"].items()]
    rows += [f"| {name} (new) | — | {count} |" for name, count in last["fds"].items() if name not in first["fds"]]
    return ["## A long school day", "",
            f"{report['jobs']} jobs of 2 s each (an image page with music, a video page, a two-screen page in turn), "
            f"sent 15 to a list, {report['broadcasts']} broadcasts and {report['alarms']} alarms of a second between "
            "them, the terminal under Xvfb (`bench/long_day.py`). RSS and descriptors of the terminal and every process "
            "it started every 10 jobs: the samples in `bench/long_day_samples.csv`, the plot in "
            "`bench/long_day_rss.png`.", "",
            "| | After 10 jobs | After 300 | Target | Met |", "|---|---|---|---|---|",
            f"| RSS, all processes, MiB | {first['rss_mib']:.0f} | {last['rss_mib']:.0f} | at most 1.05 × "
            f"({report['rss_ratio']:.3f} ×; an image page showed at the first sample, a video at the last) | |",
            f"| RSS, mean of one sample during each kind of job (jobs 10–30, 280–300), MiB | "
            f"{report['rss_first_jobs_mib']:.0f} | {report['rss_last_jobs_mib']:.0f} | at most 1.05 × "
            f"({report['rss_ratio_by_kind']:.3f} ×) | {verdict(report['rss_ratio_by_kind'] <= 1.05)} |",
            f"| Processes | {first['processes']} | {last['processes']} | none added | "
            f"{verdict(last['processes'] <= first['processes'])} |",
            f"| Descriptors | | | flat (±5) per process | {verdict(fds_flat)} |",
            f"| Pages loaded into the panes | {report['pages_loaded']['after_10']} | "
            f"{report['pages_loaded']['after_300']} | | |",
            f"| Jobs started | | {report['jobs_started']} of {report['jobs']} | every job but the one a broadcast "
            f"holds ({len(report['jobs_lost'])} more missing: {lost_jobs(report['jobs_lost'])}) | "
            f"{verdict(not report['jobs_lost'])} |", "",
            f"Growth: {report['growth_kib_per_job']:+.1f} KiB per job.", "",
            "| Process | Descriptors after 10 | After 300 |", "|---|---|---|"] + rows + [""]


def alarm_section(folder):
    report = load(folder, "alarm.json")
    return ["## An alarm's cost", "",
            f"CPU of the terminal's own process (not the WebKit processes) over {report['seconds']} s on the idle clock "
            f"page, then over {report['seconds']} s while an alarm sounds (`bench/alarm_cost.py`).", "",
            "| | CPU % of a core | Target | Met |", "|---|---|---|---|",
            f"| idle | {report['idle_cpu_percent']:.2f} | | |",
            f"| alarm sounding | {report['alarm_cpu_percent']:.2f} | at most 1 | "
            f"{verdict(report['alarm_cpu_percent'] <= 1)} |", ""]


SECTIONS = (("## Packets", packet_section), ("## Text conversion", codec_section), ("## Receive path", receive_section),
            ("## Scheduler", scheduler_section), ("## Urgent messages", urgent_section),
            ("## Against the bare engine", engine_section), ("## Video playback", playback_section),
            ("## A long school day", long_day_section), ("## An alarm's cost", alarm_section))


def existing_sections(output):
    """The sections of the file as it stands, by their heading's first words."""
    sections, current, measured, processor = {}, None, None, None
    if not os.path.exists(output):
        return sections
    with open(output) as file:
        for line in file.read().split("\n"):
            # A file written before each section carried its own date and processor.
            if line.startswith("- CPU: "):
                processor = line[len("- CPU: "):].split("; memory")[0]
            if line.startswith("- Date: "):
                date, commit = line[len("- Date: "):].split("; commit ")
                measured = f"Measured {date}, commit {commit}"
            if line.startswith("## "):
                current = next((heading for heading, _ in SECTIONS if line.startswith(heading)), None)
                if current:
                    sections[current] = [line] + (["", f"{measured}, on {processor}."] if measured else [])
                    continue
            # One blank line between paragraphs: a kept section comes out as it went in.
            if current and not (line == "" and sections[current][-1] == ""):
                sections[current].append(line)
    return sections


def main():
    folder, output = sys.argv[1], sys.argv[2]
    kept = existing_sections(output)
    lines = ["# Benchmark results", "", "Written by `scripts/bench`; do not edit by hand.", ""] + machine() + [""]
    for heading, section in SECTIONS:
        try:
            body = section(folder)
        except FileNotFoundError:
            lines += kept.get(heading, [])
            continue
        lines += body[:2] + [stamp(), ""] + body[2:]
    with open(output, "w") as file:
        file.write("\n".join(lines))


if __name__ == "__main__":
    main()
