"""The reference server's own answers, checked from a raw socket."""

import json
import os
import shutil
import socket
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SERVER_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "server")
sys.path.insert(0, SERVER_DIR)

from reference import wire  # noqa: E402
from programs import ReferenceServer, wait_for  # noqa: E402


class ReferenceServerAnswers(unittest.TestCase):
    def setUp(self):
        self.server = ReferenceServer()
        self.addCleanup(self.server.close)
        self.ports = self.server.ports
        self.admin = self.server.admin
        self.terminal = socket.create_connection(("127.0.0.1", self.ports["tcp"]), timeout=30)
        self.addCleanup(self.terminal.close)

    def exchange(self, main_type, sub_type, body):
        self.terminal.sendall(wire.encode(main_type, sub_type, json.dumps(body)))
        header = wire.decode_header(wire.read_exactly(self.terminal, wire.HEADER_SIZE))
        reply = wire.read_exactly(self.terminal, header["body_length"])
        return header, json.loads(reply.decode("utf-8"))

    def test_registration_answers_scripted_codes_then_new_ids(self):
        self.admin("/admin/registrations", {"results": [-2]})
        request = {"AssetNumber": "", "BuildingId": "3", "DeviceName": "A1", "FloorNumber": 2,
                   "Ip": "192.0.2.7", "Position": "hall", "RoomId": "15", "Type": 22}
        header, reply = self.exchange(11, 1001, request)
        self.assertEqual((header["main_type"], header["sub_type"]), (11, 1001))
        self.assertEqual(reply, {"ID": -2})
        self.assertEqual(self.exchange(11, 1001, request)[1], {"ID": 13})
        # The new device can log in at once.
        _, login = self.exchange(13, 3001, {"ID": 13})
        self.assertEqual(login["DeviceRt"]["DeviceName"], "A1")
        self.assertEqual(login["DeviceRt"]["FloorNumber"], 2)

    def test_login_and_job_detail_come_from_the_scenario(self):
        _, login = self.exchange(13, 3001, {"ID": 7})
        self.assertEqual(login["DeviceRt"]["Volume"], 35)
        self.assertEqual([job["Id"] for job in login["TodayJob"]], [5, 6])
        self.assertIsNone(login["LiveJob"])
        self.assertEqual(self.exchange(13, 3001, {"ID": 99})[1]["DeviceRt"], {"Id": -5})
        _, detail = self.exchange(13, 3056, {"ID": 6})
        self.assertEqual(detail["TemplateCount"], 2)
        received = self.admin("/admin/terminals/1/received")
        self.assertEqual([(p["main_type"], p["sub_type"]) for p in received],
                         [(13, 3001), (13, 3001), (13, 3056)])
        self.assertEqual(self.admin("/admin/terminals")[0]["client_id"], 99)

    def test_pushes_reach_the_terminal_and_bad_requests_are_refused(self):
        wait_for(lambda: self.admin("/admin/terminals"), what="the connection")
        self.admin("/admin/terminals/latest/send", {"main_type": 13, "sub_type": 3020,
                                                    "body": {"SettingValue": 5}})
        header = wire.decode_header(wire.read_exactly(self.terminal, wire.HEADER_SIZE))
        body = wire.read_exactly(self.terminal, header["body_length"])
        self.assertEqual((header["sub_type"], header["flag"], json.loads(body)), (3020, 1, {"SettingValue": 5}))
        for path, status in (("/admin/terminals/9/send", 404), ("/admin/nothing", 404)):
            with self.assertRaises(urllib.error.HTTPError) as refused:
                self.admin(path, {"main_type": 13, "sub_type": 1})
            self.assertEqual(refused.exception.code, status)

    def test_an_oversized_header_is_noted_and_ends_the_connection(self):
        self.terminal.sendall(wire.HEADER.pack(8193, 13, 3055, 1, 1, 0, 1, bytes(12)))
        self.assertEqual(self.terminal.recv(1), b"")
        summary = wait_for(lambda: [t for t in self.admin("/admin/terminals") if not t["open"]],
                           what="the connection to close")[0]
        self.assertIn("body length 8193 over 8192", summary["errors"])

    def read_packet(self):
        header = wire.decode_header(wire.read_exactly(self.terminal, wire.HEADER_SIZE))
        return header["sub_type"], wire.read_exactly(self.terminal, header["body_length"]).decode("utf-8")

    def test_a_timeline_plays_its_steps_in_order_and_the_scenario_follows(self):
        self.admin("/admin/clock", {"fixed": 1700000000})
        self.exchange(13, 3001, {"ID": 7})
        steps = [{"at": 0, "do": "jobs", "jobs": [{"id": 6, "start": 60, "end": 90}]},
                 {"at": 0.2, "do": "setting", "name": "TextSpeed", "value": 2, "say": "faster text"},
                 {"at": 0.4, "do": "alarm", "on": False},
                 {"at": 0.6, "do": "drop", "refuse_seconds": 3}]
        self.admin("/admin/timeline", {"steps": steps})

        sub_type, body = self.read_packet()
        self.assertEqual(sub_type, 3005)
        start = time.strftime("%H:%M:%S", time.localtime(1700000060))
        self.assertEqual([(j["Id"], j["Name"], j["BootTime"]) for j in json.loads(body)], [(6, "午间新闻", start)])
        self.assertEqual(self.read_packet(), (3020, '{"SettingValue": 2}'))
        self.assertEqual(self.read_packet(), (3010, ""))
        self.assertTrue(ended_at_once(self.terminal))
        status = wait_for(lambda: (lambda s: s if s["done"] else None)(self.admin("/admin/timeline")),
                          what="the timeline's end")
        self.assertEqual((status["played"], status["errors"]), (4, []))

        # While refusing, a new connection is reset at once and not counted; afterwards one logs in
        # and gets the day as the timeline left it.
        with socket.create_connection(("127.0.0.1", self.ports["tcp"]), timeout=30) as refused:
            self.assertTrue(ended_at_once(refused))
        self.assertEqual(len(self.admin("/admin/terminals")), 1)
        login = wait_for(self.login_on_a_new_connection, what="the end of the refusal")
        self.assertEqual([job["Id"] for job in login["TodayJob"]], [6])

    def login_on_a_new_connection(self):
        self.terminal.close()
        try:
            self.terminal = socket.create_connection(("127.0.0.1", self.ports["tcp"]), timeout=30)
            return self.exchange(13, 3001, {"ID": 7})[1]
        except (OSError, TypeError):  # reset: still refusing
            return None

    def test_a_timeline_with_an_unknown_step_is_refused(self):
        with self.assertRaises(urllib.error.HTTPError) as refused:
            self.admin("/admin/timeline", {"steps": [{"at": 0, "do": "explode"}]})
        self.assertEqual(refused.exception.code, 400)


def ended_at_once(connection):
    try:
        return connection.recv(1) == b""
    except ConnectionResetError:
        return True


class MediaFiles(unittest.TestCase):
    def test_files_under_upload_are_served_and_nothing_outside(self):
        folder = tempfile.mkdtemp(prefix="vireo-media-")
        self.addCleanup(shutil.rmtree, folder)
        os.makedirs(os.path.join(folder, "Upload", "image"))
        picture = bytes(range(256)) * 4
        with open(os.path.join(folder, "Upload", "image", "a.png"), "wb") as file:
            file.write(picture)
        with open(os.path.join(folder, "secret.txt"), "w") as file:
            file.write("not for the site")
        server = ReferenceServer(media=folder)
        self.addCleanup(server.close)
        site = f"http://127.0.0.1:{server.ports['web']}"
        with urllib.request.urlopen(site + "/Upload/image/a.png", timeout=30) as reply:
            self.assertEqual((reply.read(), reply.headers["Content-Type"]), (picture, "image/png"))
        for path in ("/Upload/../secret.txt", "/Upload/image/missing.png"):
            with self.assertRaises(urllib.error.HTTPError) as refused:
                urllib.request.urlopen(site + path, timeout=30)
            self.assertEqual(refused.exception.code, 404, path)
        # A media player asks for parts of a file, as from any web server.
        for asked, status, part, content_range in (
                ("bytes=1000-", 206, picture[1000:], "bytes 1000-1023/1024"),
                ("bytes=10-19", 206, picture[10:20], "bytes 10-19/1024"),
                ("bytes=-4", 206, picture[-4:], "bytes 1020-1023/1024"),
                ("bytes=2000-", 200, picture, None),
                ("lines=1-2", 200, picture, None)):
            request = urllib.request.Request(site + "/Upload/image/a.png", headers={"Range": asked})
            with urllib.request.urlopen(request, timeout=30) as reply:
                self.assertEqual((reply.status, reply.read(), reply.headers["Content-Range"]),
                                 (status, part, content_range), asked)


if __name__ == "__main__":
    unittest.main()
