"""The Debian package built from the program folder, then installed, upgraded
and removed in a throwaway root with dpkg, as a school's IT staff would."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MAKE_DEB = os.path.join(ROOT, "packaging", "make-deb")
BIN_DIR = os.environ["VIREO_BIN_DIR"]
ACCOUNTS = {
    "passwd": "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/usr/sbin/nologin\n"
              "pupil:x:1000:1000::/home/pupil:/bin/bash\n",
    "group": "root:x:0:\ndaemon:x:1:\npupil:x:1000:\n",
    "gshadow": "root:*::\ndaemon:*::\npupil:!::\n",
    "shadow": "root:*:1::::::\ndaemon:*:1::::::\npupil:*:1::::::\n",
}
SETTINGS = "[Deploy]\nClientId=7\nBasicAddr=127.0.0.1:8080\nFullScreen=0\n[Version]\ntype=22\ntray=0\n"


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vireo-package-")
        cls.debs = {version: subprocess.run([MAKE_DEB, BIN_DIR, version, cls.folder], check=True, text=True,
                                            stdout=subprocess.PIPE).stdout.strip()
                    for version in ("1.0.0", "1.0.1")}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vireo-root-")
        self.addCleanup(shutil.rmtree, self.root, True)
        for folder in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(self.root, "var", "lib", "dpkg", folder))
        open(os.path.join(self.root, "var", "lib", "dpkg", "status"), "w").close()
        # The root's users: a pupil's desktop account, a system account and root.
        os.makedirs(self.path("etc"))
        for name, lines in ACCOUNTS.items():
            with open(self.path("etc", name), "w") as accounts:
                accounts.write(lines)

    def dpkg(self, *args):
        # Maintainer scripts run outside the root, told of it by DPKG_ROOT; the root has no
        # system of its own, so its dependencies are not there.
        result = subprocess.run(["dpkg", f"--root={self.root}", "--force-script-chrootless", "--force-depends",
                                 "--force-not-root", "--log=/dev/null", *args], text=True,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual(result.returncode, 0, result.stdout)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def groups(self):
        """Group name -> (gid, members) in the root."""
        with open(self.path("etc", "group")) as lines:
            return {name: (int(gid), [m for m in members.split(",") if m])
                    for name, _, gid, members in (line.rstrip("\n").split(":") for line in lines)}

    def installed_version(self):
        result = subprocess.run(["dpkg-query", f"--admindir={self.path('var', 'lib', 'dpkg')}", "-W",
                                 "-f=${Status} ${Version}", "vireo"], text=True, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        return result.stdout

    def test_install_upgrade_keeping_the_settings_then_remove_and_purge(self):
        self.dpkg("-i", self.debs["1.0.0"])
        self.assertEqual(self.installed_version(), "install ok installed 1.0.0")
        for program in ("Vireo", "Vigilo"):
            self.assertTrue(os.access(self.path("opt", "vireo", program), os.X_OK), program)
        self.assertTrue(os.path.isfile(self.path("opt", "vireo", "Resource", "alarm.mp3")))
        # Without it no page reaches the terminal (a broadcast's end, a file's state).
        self.assertTrue(os.path.isfile(self.path("opt", "vireo", "webkit-extensions", "vireo-page-calls.so")))
        self.assertTrue(os.path.isfile(self.path("opt", "vireo", "skin", "Dui_contentframe_1080.xml")))
        with open(self.path("etc", "xdg", "autostart", "vireo.desktop")) as entry:
            self.assertIn("Exec=/opt/vireo/Vireo\n", entry.read())
        with open(self.path("usr", "lib", "systemd", "user", "vireo.service")) as unit:
            self.assertIn("ExecStart=/opt/vireo/Vireo\n", unit.read())
        # Writable by the group "vireo" alone, whose members are the people who log in here;
        # the programs are root's.
        groups = self.groups()
        self.assertIn("vireo", groups)
        self.assertEqual(groups["vireo"][1], ["pupil"], "desktop users join; system accounts do not")
        folder = os.stat(self.path("opt", "vireo"))
        self.assertEqual(stat.S_IMODE(folder.st_mode), 0o2775)
        self.assertEqual((folder.st_uid, folder.st_gid), (0, groups["vireo"][0]))
        program = os.stat(self.path("opt", "vireo", "Vireo"))
        self.assertEqual(stat.S_IMODE(program.st_mode), 0o755)
        self.assertEqual(program.st_uid, 0)
        with open(self.path("usr", "lib", "systemd", "user", "vireo.service")) as unit:
            self.assertIn("Restart=always\n", unit.read(), "systemd brings a killed terminal back")

        # The terminal enrols and writes beside itself; an upgrade keeps it.
        with open(self.path("opt", "vireo", "basic.ini"), "w") as settings:
            settings.write(SETTINGS)
        os.makedirs(self.path("opt", "vireo", "terminal_log", "2026-12-12"))
        self.dpkg("-i", self.debs["1.0.1"])
        self.assertEqual(self.installed_version(), "install ok installed 1.0.1")
        with open(self.path("opt", "vireo", "basic.ini")) as settings:
            self.assertEqual(settings.read(), SETTINGS)
        self.assertEqual(self.groups()["vireo"][1], ["pupil"], "the group is made once")
        self.assertEqual(os.stat(self.path("opt", "vireo", "terminal_log")).st_gid, self.groups()["vireo"][0])

        # Removed: the programs go; the enrolment, the logs and the autostart entry (a
        # configuration file, which starts nothing once its program is gone) stay.
        self.dpkg("-r", "vireo")
        self.assertFalse(os.path.exists(self.path("opt", "vireo", "Vireo")))
        self.assertFalse(os.path.exists(self.path("usr", "lib", "systemd", "user", "vireo.service")))
        self.assertTrue(os.path.isfile(self.path("opt", "vireo", "basic.ini")))
        with open(self.path("etc", "xdg", "autostart", "vireo.desktop")) as entry:
            self.assertIn("TryExec=/opt/vireo/Vireo\n", entry.read())
        # Purged: all of it.
        self.dpkg("-P", "vireo")
        self.assertFalse(os.path.exists(self.path("opt", "vireo")))
        self.assertFalse(os.path.exists(self.path("etc", "xdg", "autostart", "vireo.desktop")))
        self.assertEqual(self.installed_version(), "")

    def test_lintian_finds_no_error(self):
        result = subprocess.run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", self.debs["1.0.1"]],
                                text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        print(result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotIn("E: ", result.stdout)


if __name__ == "__main__":
    unittest.main()
