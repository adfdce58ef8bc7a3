"""The Debian package: `cpack -G DEB` from the build, its control fields and files, and the
package unpacked into a scratch root (dpkg -x, so the machine itself is left as it was) with its
fenmoor command run there, the full-screen start in a terminal (tmux) reaching the title.

Usage: package_test.py PATH_TO_CPACK BUILD_FOLDER TMUX_HELPERS_FOLDER [unittest arguments]
Exits 77 (skipped) where dpkg-deb or dpkg-shlibdeps is missing."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CPACK = BUILD = None
tmux_screen = None


def control_field(package, name):
    return subprocess.run(["dpkg-deb", "--field", package, name], capture_output=True, text=True,
                          check=True).stdout.strip()


class Debian_package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="fenmoor-package-")
        result = subprocess.run([CPACK, "-G", "DEB", "--config",
                                 os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.scratch],
                                capture_output=True, text=True, timeout=240)
        if result.returncode != 0:
            raise AssertionError(f"cpack failed:\n{result.stdout}{result.stderr}")
        packages = glob.glob(os.path.join(cls.scratch, "fenmoor_*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"cpack made {packages}")
        cls.package = packages[0]
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg", "-x", cls.package, cls.root], check=True)
        cls.command = os.path.join(cls.root, "usr", "games", "fenmoor")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_control_fields_name_what_it_needs(self):
        self.assertEqual(control_field(self.package, "Package"), "fenmoor")
        self.assertEqual(control_field(self.package, "Section"), "games")
        depends = [entry.split()[0] for entry in
                   control_field(self.package, "Depends").split(", ")]
        # The terminal front end uses ncurses' terminal descriptions (libtinfo), not its windows;
        # the C++ run-time is linked in unless the build was made without that.
        needed = ["libc6", "libtinfo6"]
        if os.environ.get("FENMOOR_STATIC_RUNTIME") == "1":
            self.assertCountEqual(depends, needed)
        else:
            for library in needed + ["libstdc++6"]:
                self.assertIn(library, depends)
        self.assertIn("fenmoor --plain", control_field(self.package, "Description"))

    def test_files_go_where_the_system_keeps_them(self):
        listing = subprocess.run(["dpkg-deb", "--contents", self.package], capture_output=True,
                                 text=True, check=True).stdout
        files = sorted(line.split()[-1] for line in listing.splitlines()
                       if not line.startswith("d"))
        self.assertEqual(files, [
            "./usr/games/fenmoor",
            "./usr/libexec/fenmoor/fenmoor",
            "./usr/share/doc/fenmoor/README.md",
            "./usr/share/doc/fenmoor/changelog.gz",
            "./usr/share/doc/fenmoor/copyright",
            "./usr/share/doc/fenmoor/doc/page.svg",
            "./usr/share/doc/fenmoor/doc/title.svg",
            "./usr/share/fenmoor/marshlnd.htx",
            "./usr/share/man/man6/fenmoor.6.gz",
        ])
        for line in listing.splitlines():
            if line.endswith("/usr/games/fenmoor") or line.endswith("/libexec/fenmoor/fenmoor"):
                self.assertTrue(line.startswith("-rwxr-xr-x root/root"), line)

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_fault_but_the_missing_contact_address(self):
        # The project has no address to give yet: the maintainer field and the changelog's
        # signature say so, and lintian rightly asks for one. Anything else is a fault.
        contact_tags = {"malformed-contact", "bogus-mail-host-in-debian-changelog"}
        result = subprocess.run(["lintian", "--fail-on", "none", "--display-level", ">=warning",
                                 self.package], capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stderr)
        findings = [line for line in result.stdout.splitlines() if line.strip()]
        tags = {line.split()[2] for line in findings}
        self.assertEqual(tags - contact_tags, set(), "\n".join(findings))

    def test_the_copyright_file_is_machine_readable(self):
        copyright_file = os.path.join(self.root, "usr", "share", "doc", "fenmoor", "copyright")
        with open(copyright_file, encoding="utf-8") as text:
            paragraphs = text.read().strip().split("\n\n")
        header = dict(line.split(": ", 1) for line in paragraphs[0].splitlines()
                      if not line.startswith(" ") and ": " in line)
        self.assertEqual(header["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = paragraphs[1].splitlines()
        self.assertEqual(files[0], "Files: *")
        self.assertTrue(any(line.startswith("License: ") for line in files))

    def test_the_unpacked_command_reads_the_packaged_story(self):
        home = tempfile.mkdtemp(prefix="home-", dir=self.scratch)
        environment = dict(os.environ, HOME=home, LC_ALL="C.UTF-8")
        environment.pop("XDG_DATA_HOME", None)
        version = subprocess.run([self.command, "--version"], capture_output=True, text=True,
                                 env=environment, timeout=30)
        self.assertRegex(version.stdout, r"^fenmoor \d+\.\d+\.\d+\n$")
        self.assertEqual(control_field(self.package, "Version"), version.stdout.split()[1])
        plain = subprocess.run([self.command, "--plain"], input="1\nq\n", capture_output=True,
                               text=True, env=environment, cwd=home, timeout=30)
        self.assertEqual(plain.returncode, 0, plain.stderr)
        pages = plain.stdout.count("\nDoors:\n") + plain.stdout.count("\nThe branch ends here.\n")
        self.assertEqual(pages, 2, "the start page and the one its first door leads to")
        link = os.path.join(home, ".local", "share", "fenmoor", "marshlnd.htx")
        self.assertEqual(os.readlink(link),
                         os.path.realpath(os.path.join(self.root, "usr", "share", "fenmoor",
                                                       "marshlnd.htx")))

    @unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
    def test_a_start_in_a_terminal_reaches_the_title(self):
        tmux = tmux_screen.Tmux()
        self.addCleanup(tmux.close)
        session = tmux.session(80, 25)
        self.addCleanup(session.close)
        session.type_line(self.command)
        session.wait_for_text("Enter ... Begin")
        session.keys("Escape")
        session.wait_for_text("Press ESC to continue reading,")
        # A key sent right after Esc would join it as one Alt key: let the help close first.
        session.keys("Escape")
        session.wait_for(lambda screen: "Press ESC to continue reading," not in screen,
                         "the title again")
        session.keys("Enter", "q")
        session.wait_for_text("Are you sure you want to quit? (y/n)")
        session.keys("y")
        session.wait_for_prompt()
        self.assertEqual(session.exit_status(), 0)
        self.assertTrue(os.path.islink(os.path.join(session.folder, ".local", "share", "fenmoor",
                                                    "marshlnd.htx")))


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    if not (shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps")):
        print("dpkg-deb or dpkg-shlibdeps is not installed: skipped")
        sys.exit(77)
    CPACK, BUILD, helpers = (os.path.abspath(path) for path in sys.argv[1:4])
    sys.path.insert(0, helpers)
    import tmux_screen  # noqa: E402
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
