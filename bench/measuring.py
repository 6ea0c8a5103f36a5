"""What the benchmarks measure of a program and every process it started, and
the private X display each program runs on."""

import contextlib
import os
import signal
import subprocess

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


@contextlib.contextmanager
def own_display():
    """A fresh Xvfb for one program's run: its display name, ended afterwards."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as reader:
            display = ":" + reader.readline().strip()
        yield display
    finally:
        xvfb.terminate()
        xvfb.wait()


def descendants_and_self(root):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                continue
    found, pending = [], [root]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(children.get(pid, []))
    return found


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime
    except (OSError, IndexError, ValueError):
        return 0


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def open_fds(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return "?"


def tree_cpu_ticks(root, only_root=False):
    """CPU ticks used so far by `root` (and, unless only_root, every process under it), by pid."""
    return {pid: cpu_ticks(pid) for pid in ([root] if only_root else descendants_and_self(root))}


def cpu_percent(before, after, seconds):
    """Share of one core in % between two tree_cpu_ticks readings `seconds` apart."""
    used = sum(ticks - before.get(pid, 0) for pid, ticks in after.items())
    return 100.0 * used / TICKS_PER_SECOND / seconds


def end_tree(root):
    for pid in reversed(descendants_and_self(root)):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def common_environment(display):
    env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("VIREO_HEADLESS", None)
    if not os.path.exists("/dev/dri"):  # as the terminal does for itself
        env.setdefault("WEBKIT_DISABLE_COMPOSITING_MODE", "1")
        env.setdefault("WEBKIT_DISABLE_DMABUF_RENDERER", "1")
    return env
