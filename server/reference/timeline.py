"""A timeline: a JSON script of timed steps that the server plays against the
newest terminal connection, printing each step as it happens.

Steps run in order, each at "at" seconds after the timeline started:

  {"at": 0,  "do": "jobs", "jobs": [{"id": 5, "start": 20, "end": 60}]}   13/3005; times from the start, by the server's clock
  {"at": 70, "do": "live", "state": 1, "path": "Upload/video/live.webm", "id": "L1"}  13/3004
  {"at": 90, "do": "broadcast", "broadcast": {...}}                      13/3012
  {"at": 99, "do": "broadcast_stop", "broadcast": {...}}                 13/3013
  {"at": 99, "do": "alarm", "on": true}                                  13/3009 (13/3010 when false)
  {"at": 99, "do": "setting", "name": "TextSpeed", "value": 2}           13/3020 (ImageSpeed: 13/3021)
  {"at": 99, "do": "device", "changes": {"DeviceName": "..."}}           13/3006
  {"at": 99, "do": "drop", "refuse_seconds": 10}                         the connection reset, new ones refused a while
  {"at": 99, "do": "note"}                                               only printed

Every step may carry "say", the line printed for it. The server's scenario
follows the steps, so a terminal that logs in again gets the day as it now is."""

import json
import sys
import threading
import time

BUSINESS = 13
SETTINGS = {"TextSpeed": 3020, "ImageSpeed": 3021}
WAIT_FOR_TERMINAL = 30.0


class TimelineError(ValueError):
    pass


class Timeline:
    def __init__(self, registry, script, out=None):
        steps = script.get("steps")
        if not isinstance(steps, list) or not steps:
            raise TimelineError("a timeline needs a non-empty list of steps")
        for step in steps:
            if step.get("do") not in _ACTIONS:
                raise TimelineError(f"unknown step {step.get('do')!r}")
        self.registry = registry
        self.steps = sorted(steps, key=lambda step: float(step.get("at", 0)))
        self.out = out or sys.stdout
        self._lock = threading.Lock()
        self._played = 0
        self._errors = []
        self._stop = threading.Event()
        self._thread = None
        self._begun = None  # monotonic
        self.started_at = None  # by the server's clock

    def start(self):
        self.started_at = self.registry.clock.now()
        self._begun = time.monotonic()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def stop(self):
        self._stop.set()

    def status(self):
        with self._lock:
            return {"steps": len(self.steps), "played": self._played, "errors": list(self._errors),
                    "done": self._played == len(self.steps) or self._stop.is_set()}

    def _run(self):
        for step in self.steps:
            delay = self._begun + float(step.get("at", 0)) - time.monotonic()
            if delay > 0 and self._stop.wait(delay):
                return
            try:
                _ACTIONS[step["do"]](self, step)
                self._print(step)
            except (OSError, KeyError, TypeError, ValueError) as error:
                self._print(step, f"failed: {error}")
                with self._lock:
                    self._errors.append(f"{step['do']} at {step.get('at', 0)}: {error}")
            with self._lock:
                self._played += 1

    def _print(self, step, outcome=""):
        elapsed = time.monotonic() - self._begun
        text = step.get("say") or step["do"]
        print(f"[timeline {elapsed:6.1f}s] {text}{' ' + outcome if outcome else ''}", file=self.out, flush=True)

    def terminal(self):
        """The newest open connection that has logged in, waited for a while after a drop."""
        deadline = time.monotonic() + WAIT_FOR_TERMINAL
        while not self._stop.is_set():
            connection = self.registry.find("latest")
            if connection is not None and connection.summary()["open"] and connection.client_id is not None:
                return connection
            if time.monotonic() > deadline:
                raise OSError("no terminal logged in")
            time.sleep(0.1)
        raise OSError("timeline stopped")

    def send(self, sub_type, body):
        payload = body if isinstance(body, str) else json.dumps(body, ensure_ascii=False)
        self.terminal().send(BUSINESS, sub_type, payload)

    def clock_text(self, offset):
        return time.strftime("%H:%M:%S", time.localtime(self.started_at + float(offset)))


def _jobs(timeline, step):
    scenario = timeline.registry.scenario
    jobs = []
    for order, job in enumerate(step["jobs"], start=1):
        detail = scenario.job_detail(int(job["id"])) or {}
        jobs.append({"OrderNo": order, "Id": int(job["id"]), "Name": job.get("name", detail.get("Name", "")),
                     "BootTime": timeline.clock_text(job["start"]), "StopTime": timeline.clock_text(job["end"]),
                     "State": 0, "Level": int(job.get("level", detail.get("Level", 1)))})
    scenario.set_today_jobs(jobs)
    timeline.send(3005, jobs)


def _live(timeline, step):
    path = step.get("path", "")
    site = timeline.registry.web.site_address if timeline.registry.web else ""
    address = path if "://" in path or not path else site + path
    live = {"LivePath": address, "State": int(step["state"]), "Id": str(step.get("id", ""))}
    timeline.registry.scenario.set_live(live if live["State"] == 1 else None)
    timeline.send(3004, {"SMSRPath": address, "State": live["State"], "ID": live["Id"]})


def _broadcast(timeline, step):
    timeline.send(3012, step["broadcast"])


def _broadcast_stop(timeline, step):
    timeline.send(3013, step["broadcast"])


def _alarm(timeline, step):
    timeline.send(3009 if step.get("on", True) else 3010, "")


def _setting(timeline, step):
    timeline.send(SETTINGS[step["name"]], {"SettingValue": int(step["value"])})


def _device(timeline, step):
    connection = timeline.terminal()
    device = timeline.registry.scenario.update_device(connection.client_id, step["changes"])
    connection.send(BUSINESS, 3006, json.dumps(device, ensure_ascii=False))


def _drop(timeline, step):
    connection = timeline.terminal()
    timeline.registry.refuse_connections_for(float(step.get("refuse_seconds", 0)))
    connection.close(reset=True)


def _note(timeline, step):
    pass


_ACTIONS = {"jobs": _jobs, "live": _live, "broadcast": _broadcast, "broadcast_stop": _broadcast_stop,
            "alarm": _alarm, "setting": _setting, "device": _device, "drop": _drop, "note": _note}
