"""The Debian package built from the program folder, then installed, upgraded
and removed in a throwaway root with dpkg, as a school's IT staff would."""

import os
import stat
import subprocess
import unittest

from throwaway_root import PackageTestCase

SETTINGS = "[Deploy]\nClientId=7\nBasicAddr=127.0.0.1:8080\nFullScreen=0\n[Version]\ntype=22\ntray=0\n"


class Package(PackageTestCase):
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
        # Nothing that the programs run, load or show can be changed by anyone but root.
        self.assert_root_alone(self.installed_paths())
        groups = self.groups()
        self.assertIn("vireo", groups)
        self.assertEqual(groups["vireo"][1], ["pupil"], "desktop users join; system accounts do not")
        # What the terminal writes lives apart: the group's to write, nobody else's to read.
        data = os.lstat(self.path("var", "lib", "vireo"))
        self.assertTrue(stat.S_ISDIR(data.st_mode))
        self.assertEqual(stat.S_IMODE(data.st_mode), 0o2770)
        self.assertEqual((data.st_uid, data.st_gid), (0, groups["vireo"][0]))
        with open(self.path("usr", "lib", "systemd", "user", "vireo.service")) as unit:
            self.assertIn("Restart=always\n", unit.read(), "systemd brings a killed terminal back")

        # An earlier version's layout: the group could write the program folder, and the
        # terminal wrote beside itself. An upgrade moves it all and keeps the registration.
        self.lay_out_as_earlier_versions()
        self.dpkg("-i", self.debs["1.0.1"])
        self.assertEqual(self.installed_version(), "install ok installed 1.0.1")
        self.assert_root_alone(self.installed_paths())
        with open(self.path("var", "lib", "vireo", "basic.ini")) as settings:
            self.assertEqual(settings.read(), SETTINGS)
        with open(self.path("var", "lib", "vireo", "terminal_log", "20261212", "Vireo.log")) as log:
            self.assertEqual(log.read(), "a day's log\n")
        self.assertTrue(os.path.isfile(self.path("var", "lib", "vireo", "Vigilo.pc.pupil.log.INFO.20261212")))
        self.assertEqual(sorted(os.listdir(self.path("opt", "vireo"))),
                         ["Resource", "Vigilo", "Vireo", "skin", "webkit-extensions"], "nothing else is left there")
        self.assertFalse(os.path.lexists(self.path("var", "lib", "vireo", "Temp")), "old temporaries go")
        self.assertEqual(self.groups()["vireo"][1], ["pupil"], "the group is made once")

        # Removed: the programs go; the enrolment, the logs and the autostart entry (a
        # configuration file, which starts nothing once its program is gone) stay.
        self.dpkg("-r", "vireo")
        self.assertFalse(os.path.exists(self.path("opt", "vireo", "Vireo")))
        self.assertFalse(os.path.exists(self.path("usr", "lib", "systemd", "user", "vireo.service")))
        self.assertTrue(os.path.isfile(self.path("var", "lib", "vireo", "basic.ini")))
        with open(self.path("etc", "xdg", "autostart", "vireo.desktop")) as entry:
            self.assertIn("TryExec=/opt/vireo/Vireo\n", entry.read())
        # Purged: all of it.
        self.dpkg("-P", "vireo")
        self.assertFalse(os.path.exists(self.path("opt", "vireo")))
        self.assertFalse(os.path.exists(self.path("var", "lib", "vireo")))
        self.assertFalse(os.path.exists(self.path("etc", "xdg", "autostart", "vireo.desktop")))
        self.assertEqual(self.installed_version(), "")

    def assert_root_alone(self, paths):
        """Each path and every folder above it is root's, and no one else may write it."""
        checked = set()
        for path in paths:
            while path not in checked and path != "/":
                checked.add(path)
                info = os.lstat(self.path(path.lstrip("/")))
                self.assertEqual(info.st_uid, 0, path)
                self.assertEqual(stat.S_IMODE(info.st_mode) & 0o022, 0, f"{path}: {stat.filemode(info.st_mode)}")
                path = os.path.dirname(path)

    def lay_out_as_earlier_versions(self):
        super().lay_out_as_earlier_versions()
        program = self.path("opt", "vireo")
        with open(os.path.join(program, "basic.ini"), "w") as settings:
            settings.write(SETTINGS)
        os.makedirs(os.path.join(program, "terminal_log", "20261212"))
        with open(os.path.join(program, "terminal_log", "20261212", "Vireo.log"), "w") as log:
            log.write("a day's log\n")
        os.makedirs(os.path.join(program, "Temp", "20261212"))
        with open(os.path.join(program, "Vigilo.pc.pupil.log.INFO.20261212"), "w") as log:
            log.write("the watchdog's log\n")
        os.symlink("Vigilo.pc.pupil.log.INFO.20261212", os.path.join(program, "Vigilo.INFO"))

    def test_lintian_finds_no_error(self):
        result = subprocess.run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", self.debs["1.0.1"]],
                                text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        print(result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotIn("E: ", result.stdout)


if __name__ == "__main__":
    unittest.main()
