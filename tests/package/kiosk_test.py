"""The kiosk set-up applied to and undone in a throwaway root, as vireo-kiosk-setup
does it on a classroom PC (where it also installs LightDM and switches services)."""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SETUP = os.path.join(ROOT, "packaging", "kiosk-setup")

ACCOUNTS = {
    "passwd": "root:x:0:0:root:/root:/bin/bash\npupil:x:1000:1000::/home/pupil:/bin/bash\n",
    "group": "root:x:0:\npupil:x:1000:\nvireo:x:990:pupil\n",
    "gshadow": "root:*::\npupil:!::\nvireo:!::pupil\n",
    "shadow": "root:*:1::::::\npupil:*:1::::::\n",
}


class KioskSetup(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vireo-kiosk-root-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.makedirs(self.path("etc", "X11"))
        for name, lines in ACCOUNTS.items():
            with open(self.path("etc", name), "w") as accounts:
                accounts.write(lines)
        with open(self.path("etc", "X11", "default-display-manager"), "w") as manager:
            manager.write("/usr/sbin/gdm3\n")

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def setup_kiosk(self, *args):
        return subprocess.run([SETUP, "--root", self.root, *args], text=True, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)

    def read(self, *parts):
        with open(self.path(*parts)) as file:
            return file.read()

    def accounts(self, name):
        return {line.split(":")[0]: line.split(":") for line in self.read("etc", name).splitlines()}

    def test_sets_up_an_automatic_kiosk_session_and_undoes_it(self):
        for attempt in ("first", "again"):  # a second run changes nothing
            result = self.setup_kiosk()
            self.assertEqual(result.returncode, 0, result.stdout)
            user = self.accounts("passwd")["vireo"]
            self.assertEqual(user[3], "990", f"{attempt}: the kiosk user's group may write the terminal's files")
            self.assertEqual(user[5], "/var/lib/vireo-kiosk")
            home = os.stat(self.path("var", "lib", "vireo-kiosk"))
            self.assertEqual((home.st_uid, home.st_gid), (int(user[2]), 990))
            lightdm = self.read("etc", "lightdm", "lightdm.conf.d", "50-vireo-kiosk.conf")
            for line in ("autologin-user=vireo", "autologin-user-timeout=0", "autologin-session=vireo-kiosk",
                         "xserver-command=X -s 0 -dpms"):
                self.assertIn(line + "\n", lightdm)
            self.assertIn("Exec=/usr/lib/vireo/kiosk-session\n",
                          self.read("usr", "share", "xsessions", "vireo-kiosk.desktop"))
            self.assertEqual(self.read("etc", "X11", "default-display-manager"), "/usr/sbin/lightdm\n")

        result = self.setup_kiosk("--undo")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotIn("vireo", self.accounts("passwd"))
        self.assertIn("vireo", self.accounts("group"), "the package's group stays")
        self.assertFalse(os.path.exists(self.path("var", "lib", "vireo-kiosk")))
        self.assertFalse(os.path.exists(self.path("etc", "lightdm", "lightdm.conf.d", "50-vireo-kiosk.conf")))
        self.assertFalse(os.path.exists(self.path("usr", "share", "xsessions", "vireo-kiosk.desktop")))
        self.assertEqual(self.read("etc", "X11", "default-display-manager"), "/usr/sbin/gdm3\n",
                         "the PC's own display manager again")

    def test_refuses_without_the_package(self):
        with open(self.path("etc", "group"), "w") as group:
            group.write("root:x:0:\n")
        result = self.setup_kiosk()
        self.assertEqual(result.returncode, 1)
        self.assertIn("install the vireo package first", result.stdout)
        self.assertNotIn("vireo", self.accounts("passwd"))


if __name__ == "__main__":
    unittest.main()
