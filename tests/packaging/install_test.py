"""The install rules: `cmake --install` into a scratch prefix, then the installed fenmoor command
run as a reader would, from folders of its own: its options, plain reading, the folder it keeps
the reader's files in whatever the environment says, and a real start in a terminal (tmux) that
reaches the title and keeps a bookmark there.

Usage: install_test.py PATH_TO_CMAKE BUILD_FOLDER TMUX_HELPERS_FOLDER [unittest arguments]
The terminal case is skipped where tmux is missing."""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE = BUILD = None
tmux_screen = None


def write(path, text):
    with open(path, "w") as file:
        file.write(text)


def run(command, cwd, environment, stdin_text=""):
    return subprocess.run(command, cwd=cwd, env=environment, input=stdin_text, text=True,
                          capture_output=True, timeout=60)


class Installed_command(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="fenmoor-install-")
        cls.prefix = os.path.join(cls.scratch, "prefix")
        result = subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.command = os.path.join(cls.prefix, "games", "fenmoor")
        cls.story = os.path.join(cls.prefix, "share", "fenmoor", "marshlnd.htx")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def folder(self, name):
        path = tempfile.mkdtemp(prefix=f"{name}-", dir=self.scratch)
        return path

    def environment(self, **settings):
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("HOME", "XDG_DATA_HOME")}
        environment.update(LC_ALL="C.UTF-8")
        environment.update({key: value for key, value in settings.items() if value is not None})
        return environment

    def read_plain(self, cwd, commands="q\n", **settings):
        return run([self.command, "--plain"], cwd, self.environment(**settings), commands)

    def test_the_layout(self):
        installed = sorted(os.path.relpath(os.path.join(folder, name), self.prefix)
                           for folder, _, names in os.walk(self.prefix) for name in names)
        self.assertEqual(installed, [
            "games/fenmoor",
            "libexec/fenmoor/fenmoor",
            "share/doc/fenmoor/README.md",
            "share/doc/fenmoor/changelog.gz",
            "share/doc/fenmoor/copyright",
            "share/doc/fenmoor/doc/page.svg",
            "share/doc/fenmoor/doc/title.svg",
            "share/fenmoor/marshlnd.htx",
            "share/man/man6/fenmoor.6.gz",
        ])
        with gzip.open(os.path.join(self.prefix, "share", "man", "man6", "fenmoor.6.gz"),
                       "rt", encoding="utf-8") as page:
            self.assertTrue(page.read().startswith(".TH FENMOOR 6 "))
        self.assertTrue(os.access(self.command, os.X_OK))
        with open(self.story, "rb") as installed_story, \
                open(os.path.join(BUILD, "marshlnd.htx"), "rb") as built_story:
            self.assertEqual(installed_story.read(), built_story.read())

    def test_a_stripped_install_has_a_stripped_reader(self):
        stripped = os.path.join(self.scratch, "stripped")
        result = subprocess.run([CMAKE, "--install", BUILD, "--prefix", stripped, "--strip"],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        def reader(prefix):
            with open(os.path.join(prefix, "libexec", "fenmoor", "fenmoor"), "rb") as program:
                return program.read()

        self.assertIn(b".symtab", reader(self.prefix), "an ordinary install keeps the symbols")
        self.assertNotIn(b".symtab", reader(stripped))
        self.assertEqual(run([os.path.join(stripped, "games", "fenmoor"), "--version"],
                             self.scratch, self.environment()).returncode, 0)

    def test_version_and_help_need_no_folder(self):
        elsewhere = self.folder("elsewhere")
        for option, start in (("--version", "fenmoor "), ("--help", "Usage: fenmoor")):
            with self.subTest(option=option):
                result = run([self.command, option], elsewhere, self.environment())
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(start), result.stdout)
        self.assertEqual(os.listdir(elsewhere), [])

    def test_it_reads_the_installed_story_and_keeps_to_the_users_folder(self):
        home, elsewhere = self.folder("home"), self.folder("elsewhere")
        result = self.read_plain(elsewhere, HOME=home)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("\nDoors:\n1 ", result.stdout, "the start page and its doors")
        place = os.path.join(home, ".local", "share", "fenmoor")
        link = os.path.join(place, "marshlnd.htx")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.readlink(link), os.path.realpath(self.story))
        self.assertEqual(os.listdir(elsewhere), [], "nothing in the folder it was started in")

    def test_the_folder_the_environment_names(self):
        home, elsewhere, data = self.folder("home"), self.folder("elsewhere"), self.folder("data")
        cases = [
            # (name, XDG_DATA_HOME, where the files are kept)
            ("absolute XDG_DATA_HOME", data, os.path.join(data, "fenmoor")),
            ("relative XDG_DATA_HOME", "relative/data",
             os.path.join(home, ".local", "share", "fenmoor")),
            ("empty XDG_DATA_HOME", "", os.path.join(home, ".local", "share", "fenmoor")),
        ]
        for name, data_home, place in cases:
            with self.subTest(name):
                result = self.read_plain(elsewhere, HOME=home, XDG_DATA_HOME=data_home)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(os.path.islink(os.path.join(place, "marshlnd.htx")))
                self.assertEqual(os.listdir(elsewhere), [])

    def test_without_a_home_it_says_so_and_makes_nothing(self):
        elsewhere = self.folder("elsewhere")
        for home, said in ((None, "HOME is not set"), ("", "HOME is not set"),
                           ("relative-home", "HOME (relative-home) is not an absolute path")):
            with self.subTest(HOME=home):
                result = run([self.command], elsewhere, self.environment(HOME=home))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertIn(f"fenmoor: {said}, so there is no folder", result.stderr)
                self.assertEqual(os.listdir(elsewhere), [])

    def test_plain_reading_needs_no_folder(self):
        elsewhere, home = self.folder("elsewhere"), self.folder("home")
        os.chmod(home, 0o500)  # a home where no folder can be made (for all but the administrator)
        self.addCleanup(os.chmod, home, 0o700)
        for name, home_setting in (("no HOME", None), ("a relative HOME", "relative-home"),
                                   ("a HOME that cannot be written", home)):
            with self.subTest(name):
                result = self.read_plain(elsewhere, HOME=home_setting)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("\nDoors:\n1 ", result.stdout, "the installed story's start page")
                self.assertEqual(os.listdir(elsewhere), [])

    def test_what_stands_in_place_of_the_story_is_replaced_never_written_through(self):
        home, elsewhere = self.folder("home"), self.folder("elsewhere")
        place = os.path.join(home, ".local", "share", "fenmoor")
        os.makedirs(place)
        own = os.path.join(home, "own-file")
        for name, make in (("a link to another file", lambda path: os.symlink(own, path)),
                           ("a link to nothing", lambda path: os.symlink("gone", path))):
            with self.subTest(name):
                write(own, "the user's own")
                link = os.path.join(place, "marshlnd.htx")
                if os.path.lexists(link):
                    os.remove(link)
                make(link)
                result = self.read_plain(elsewhere, HOME=home)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(os.readlink(link), os.path.realpath(self.story))
                with open(own) as file:
                    self.assertEqual(file.read(), "the user's own")
                self.assertEqual(sorted(os.listdir(place)), ["marshlnd.htx"], "no leftovers")

    def test_a_file_or_folder_of_the_users_under_the_storys_name_is_left_and_refused(self):
        home, elsewhere = self.folder("home"), self.folder("elsewhere")
        place = os.path.join(home, ".local", "share", "fenmoor")
        os.makedirs(place)
        story_place = os.path.join(place, "marshlnd.htx")
        for name, make in (("a file of the user's", lambda path: write(path, "my own notes")),
                           ("a folder", os.mkdir)):
            with self.subTest(name):
                make(story_place)
                for attempt in range(2):
                    result = run([self.command], elsewhere, self.environment(HOME=home))
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"{story_place} is not the link", result.stderr)
                self.assertEqual(sorted(os.listdir(place)), ["marshlnd.htx"], "nothing left")
                if os.path.isdir(story_place):
                    os.rmdir(story_place)
                else:
                    with open(story_place) as file:
                        self.assertEqual(file.read(), "my own notes")
                    os.remove(story_place)

    @unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
    def test_a_start_in_a_terminal_reaches_the_title_and_keeps_a_bookmark_in_the_users_folder(self):
        tmux = tmux_screen.Tmux()
        self.addCleanup(tmux.close)
        data = self.folder("data")
        session = tmux.session(80, 25, {"XDG_DATA_HOME": data})
        self.addCleanup(session.close)
        session.type_line(self.command)
        session.wait_for_text("Enter ... Begin")
        session.keys("Enter")
        session.wait_for(lambda screen: "Enter ... Begin" not in screen, "the start page")
        session.keys("B")
        session.wait_for_text("Press S to SET a bookmark at current location.")
        session.keys("S")
        session.wait_for_text("Press ESC to continue reading.")
        # Esc and a letter sent together read as Alt+letter, so the menu must close first.
        session.keys("Escape")
        session.wait_for(lambda screen: "Press ESC to continue reading." not in screen,
                         "the page again")
        session.keys("q")
        session.wait_for_text("Save bookmarks? (y/n)")
        session.keys("y")
        session.wait_for_text("Are you sure you want to quit? (y/n)")
        session.keys("y")
        session.wait_for_prompt()
        self.assertEqual(session.exit_status(), 0)
        with open(os.path.join(data, "fenmoor", "bookmark.dat"), "rb") as saved:
            self.assertEqual(saved.read(), bytes([0] + [0x6D] * 11))
        self.assertEqual(os.listdir(session.folder), [], "nothing where the command was typed")


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    CMAKE, BUILD, helpers = (os.path.abspath(path) for path in sys.argv[1:4])
    sys.path.insert(0, helpers)
    import tmux_screen  # noqa: E402
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
