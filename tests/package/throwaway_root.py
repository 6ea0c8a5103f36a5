"""The package built from the program folder and installed with dpkg into a
throwaway root, whose accounts the test writes: a pupil's desktop account, a
system account and root."""

import os
import shutil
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


class PackageTestCase(unittest.TestCase):
    """Each test gets a root of its own; the packages are built once per class."""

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

    def installed_paths(self):
        with open(self.path("var", "lib", "dpkg", "info", "vireo.list")) as listed:
            return [line.strip() for line in listed if line.strip() not in ("", "/.")]

    def lay_out_as_earlier_versions(self):
        """The program folder as earlier versions left it: the group "vireo" could write it."""
        program = self.path("opt", "vireo")
        os.chown(program, 0, self.groups()["vireo"][0])
        os.chmod(program, 0o2775)
