"""The kiosk set-up applied to and undone in a throwaway root, as vireo-kiosk-setup
does it on a classroom PC (where it also installs LightDM and switches services)."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SETUP = os.path.join(ROOT, "packaging", "kiosk-setup")
OPENBOX_CONFIG = os.path.join(ROOT, "packaging", "kiosk-openbox.xml")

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
            own_group = self.accounts("group")["vireo-kiosk"]
            self.assertEqual(user[3], own_group[2], f"{attempt}: a primary group of its own")
            self.assertIn("vireo", self.accounts("group")["vireo"][3].split(","),
                          f"{attempt}: the group that may write the terminal's files, as a supplementary one")
            self.assertEqual(user[5], "/var/lib/vireo-kiosk")
            home = os.lstat(self.path("var", "lib", "vireo-kiosk"))
            self.assertEqual((home.st_uid, home.st_gid), (int(user[2]), int(own_group[2])))
            self.assertEqual(stat.S_IMODE(home.st_mode), 0o700, f"{attempt}: no other account reads the kiosk's home")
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
        self.assertNotIn("vireo-kiosk", self.accounts("group"))
        self.assertIn("vireo", self.accounts("group"), "the package's group stays")
        self.assertFalse(os.path.exists(self.path("var", "lib", "vireo-kiosk")))
        self.assertFalse(os.path.exists(self.path("etc", "lightdm", "lightdm.conf.d", "50-vireo-kiosk.conf")))
        self.assertFalse(os.path.exists(self.path("usr", "share", "xsessions", "vireo-kiosk.desktop")))
        self.assertEqual(self.read("etc", "X11", "default-display-manager"), "/usr/sbin/gdm3\n",
                         "the PC's own display manager again")

    def test_an_earlier_kiosk_user_gets_a_group_and_a_home_of_its_own(self):
        # As earlier set-ups left it: the group "vireo" primary, the home 0750.
        with open(self.path("etc", "passwd"), "a") as passwd:
            passwd.write("vireo:x:1001:990:Vireo classroom terminal:/var/lib/vireo-kiosk:/bin/bash\n")
        with open(self.path("etc", "shadow"), "a") as shadow:
            shadow.write("vireo:!:1::::::\n")
        os.makedirs(self.path("var", "lib", "vireo-kiosk"), 0o750)
        os.chown(self.path("var", "lib", "vireo-kiosk"), 1001, 990)
        result = self.setup_kiosk()
        self.assertEqual(result.returncode, 0, result.stdout)
        own_group = self.accounts("group")["vireo-kiosk"]
        self.assertEqual(self.accounts("passwd")["vireo"][3], own_group[2])
        self.assertIn("vireo", self.accounts("group")["vireo"][3].split(","))
        home = os.lstat(self.path("var", "lib", "vireo-kiosk"))
        self.assertEqual((home.st_gid, stat.S_IMODE(home.st_mode)), (int(own_group[2]), 0o700))

    def test_the_window_manager_offers_no_menu_and_runs_nothing(self):
        """No key or mouse binding of the kiosk's openbox opens a menu or starts a program."""
        config = ElementTree.parse(OPENBOX_CONFIG).getroot()
        namespace = {"ob": "http://openbox.org/3.4/rc"}
        self.assertEqual(config.findall(".//ob:keybind", namespace), [])
        contexts = [context.get("name") for context in config.findall(".//ob:context", namespace)]
        self.assertEqual(contexts, ["Client"], "no binding on the desktop, the frame or the title bar")
        actions = {action.get("name") for action in config.findall(".//ob:action", namespace)}
        self.assertEqual(actions, {"Focus", "Raise"})
        with open(os.path.join(ROOT, "packaging", "kiosk-session")) as session:
            self.assertIn('openbox --config-file "$here/kiosk-openbox.xml"', session.read())

    def test_refuses_without_the_package(self):
        with open(self.path("etc", "group"), "w") as group:
            group.write("root:x:0:\n")
        result = self.setup_kiosk()
        self.assertEqual(result.returncode, 1)
        self.assertIn("install the vireo package first", result.stdout)
        self.assertNotIn("vireo", self.accounts("passwd"))


if __name__ == "__main__":
    unittest.main()
