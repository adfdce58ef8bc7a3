"""./play as a new reader runs it, in a copy of the sources: it builds the reader and the story
file alone in build-play/, says only how far the build has come, starts the reader (in a real
terminal, tmux) in the reader's own folder, and says where the bookmarks and colours are kept
again when the reader has ended, ending with the reader's own status.

Usage: play_test.py SOURCE_ROOT TMUX_HELPERS_FOLDER [unittest arguments]
Exits 77 (skipped) where tmux is missing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
tmux_screen = None
BUILD_TIME = 900  # seconds; a fresh build on a small, busy machine


def copy_of_the_sources(folder):
    """The source tree without its build folders, its repository and what npm fetched, as a
    fresh clone has it."""
    target = os.path.join(folder, "fenmoor")
    top = set(name for name in os.listdir(SOURCE)
              if name.startswith("build") or name in (".git", "node_modules"))
    shutil.copytree(SOURCE, target, symlinks=True,
                    ignore=lambda at, names: (top if at == SOURCE else set())
                    | {name for name in names if name == "__pycache__"})
    return target


class Play(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="fenmoor-play-")
        cls.sources = copy_of_the_sources(cls.scratch)
        cls.play = os.path.join(cls.sources, "play")
        cls.tmux = tmux_screen.Tmux()
        # The first run builds; every case after it starts at once.
        cls.session = cls.tmux.session(80, 25, {"CMAKE_BUILD_PARALLEL_LEVEL": "4"})
        cls.session.type_line(cls.play)
        cls.session.wait_for_text("Enter ... Begin", timeout=BUILD_TIME)
        cls.place = os.path.join(cls.session.folder, ".local", "share", "fenmoor")

    @classmethod
    def tearDownClass(cls):
        cls.tmux.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def kept_line(self):
        return f"Fenmoor keeps your bookmarks and colours in {self.place}"

    def test_1_the_first_run_builds_quietly_and_says_where_the_files_are_before_and_after(self):
        session = self.session
        session.keys("Enter", "q")
        session.wait_for_text("Are you sure you want to quit? (y/n)")
        session.keys("y")
        session.wait_for_prompt()
        lines = [line.rstrip() for line in session.lines(joined=True) if line.strip()]
        self.assertEqual(lines, [tmux_screen.PROMPT + self.play, "Building Fenmoor: done.",
                                 self.kept_line(), self.kept_line(), tmux_screen.PROMPT.rstrip()])
        self.assertEqual(session.exit_status(), 0)
        self.assertTrue(os.path.islink(os.path.join(self.place, "marshlnd.htx")))

    def test_2_only_the_reader_and_its_story_file_are_built_in_a_folder_of_their_own(self):
        build = os.path.join(self.sources, "build-play")
        self.assertFalse(os.path.exists(os.path.join(self.sources, "build")))
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            settings = cache.read()
        for setting in ("FENMOOR_TESTS:BOOL=OFF", "FENMOOR_BENCHMARKS:BOOL=OFF",
                        "CMAKE_BUILD_TYPE:STRING=Release"):
            self.assertIn(setting, settings)
        self.assertTrue(os.access(os.path.join(build, "fenmoor"), os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(build, "marshlnd.htx")))
        for unbuilt in ("screen_svg", "tests", "bench"):
            self.assertFalse(os.path.exists(os.path.join(build, unbuilt)), unbuilt)
        with open(os.path.join(build, "play.log"), encoding="utf-8") as log:
            self.assertRegex(log.read(), r"\[\d+/\d+\] ")

    def test_3_the_readers_own_status_is_kept(self):
        session = self.tmux.session(80, 25, {"HOME": self.session.folder})
        self.addCleanup(session.close)
        session.type_line(self.play)
        session.wait_for_text("Enter ... Begin")
        session.keys("C-c")
        session.wait_for_prompt()
        lines = [line.rstrip() for line in session.lines(joined=True) if line.strip()]
        self.assertEqual(lines[-2:], [self.kept_line(), tmux_screen.PROMPT.rstrip()])
        self.assertEqual(session.exit_status(), 130)  # ended by the interrupt

    def test_4_arguments_go_to_the_reader_and_a_pipe_gets_the_readers_words_alone(self):
        environment = dict(os.environ, HOME=self.session.folder)
        environment.pop("XDG_DATA_HOME", None)
        result = subprocess.run([self.play, "--version"], capture_output=True, text=True,
                                env=environment, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^fenmoor \d+\.\d+\.\d+\n$")
        self.assertEqual(result.stderr, "")
        plain = subprocess.run([self.play, "--plain"], input="q\n", capture_output=True,
                               text=True, env=environment, timeout=120)
        self.assertEqual(plain.returncode, 0, plain.stderr)
        self.assertTrue(plain.stdout.startswith("Type a door's number"), plain.stdout[:200])
        self.assertEqual(plain.stderr, "")

    def test_5_on_a_terminal_its_own_lines_go_to_standard_error(self):
        session = self.tmux.session(80, 25, {"HOME": self.session.folder})
        self.addCleanup(session.close)
        session.type_line(self.play + " --plain 2>/dev/null")
        session.wait_for_text("Doors:")
        session.type_line("q")
        session.wait_for_prompt()
        self.assertNotIn("Fenmoor keeps", session.text(joined=True))
        self.assertNotIn("Building Fenmoor", session.text(joined=True))

if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SOURCE, helpers = (os.path.abspath(path) for path in sys.argv[1:3])
    sys.path.insert(0, helpers)
    import tmux_screen  # noqa: E402
    if not tmux_screen.tmux_available():
        print("tmux is not installed: skipped")
        sys.exit(77)
    # ./play would install what is missing; a test does not.
    with open(os.path.join(SOURCE, "play"), encoding="utf-8") as script:
        needed = re.search(r"^packages=\(([^)]*)\)", script.read(), re.M).group(1).split()
    for package in needed:
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                                capture_output=True, text=True).stdout
        if "install ok installed" not in status:
            print(f"{package} is not installed, and ./play would install it: skipped")
            sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
