"""The reader, build/fenmoor, in a real terminal (tmux): the title screen in its colours, help and
back, the refusal of a narrow window, the size notice, a missing story file, the terminal given
back after Ctrl-C and drawn whole after Ctrl-Z and fg, and the program's own options.

Usage: reader_in_tmux.py PATH_TO_FENMOOR PATH_TO_MARSHLND_HTX [unittest arguments]
Exits 77 (skipped) when tmux is not installed."""

import os
import re
import shutil
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_screen  # noqa: E402

FENMOOR = None
STORY = None
TMUX = None

# Terminal colours of the title screen's attributes (16-colour terminal).
BLUE, MAGENTA, CYAN, LIGHT_GREY, BRIGHT_WHITE = 4, 5, 6, 7, 15
LIGHT_SHADE = "░"

TITLE_ROW_24 = [
    # (name, first column, last column, text or None, foreground, background)
    ("left_shade", 1, 2, LIGHT_SHADE * 2, MAGENTA, BLUE),
    ("help_prompt", 3, 14, "Esc ... Help", LIGHT_GREY, BLUE),
    ("shade_after_help", 15, 16, LIGHT_SHADE * 2, MAGENTA, BLUE),
    ("subtitle", 17, 61, None, BRIGHT_WHITE, BLUE),
    ("shade_before_begin", 62, 63, LIGHT_SHADE * 2, MAGENTA, BLUE),
    ("begin_prompt", 64, 78, "Enter ... Begin", LIGHT_GREY, BLUE),
    ("right_shade", 79, 80, LIGHT_SHADE * 2, MAGENTA, BLUE),
]


class Reader(unittest.TestCase):
    def session(self, width=80, height=25, with_story=True, environment=None):
        session = TMUX.session(width, height, environment)
        self.addCleanup(session.close)
        if with_story:
            shutil.copy(STORY, os.path.join(session.folder, "marshlnd.htx"))
        return session

    def start(self, width=80, height=25, **settings):
        session = self.session(width, height, **settings)
        session.type_line(FENMOOR)
        return session

    def start_on_title(self):
        session = self.start()
        session.wait_for_text("Enter ... Begin")
        return session

    def test_title_screen_text_and_colours(self):
        session = self.start_on_title()
        row = session.row(24)
        cells = session.styled_row(24)
        for name, first, last, text, foreground, background in TITLE_ROW_24:
            with self.subTest(piece=name):
                if text is not None:
                    self.assertEqual(row[first - 1:last], text)
                for cell in cells[first - 1:last]:
                    if cell.char != " ":
                        self.assertEqual(cell.fg, foreground, repr(cell))
                    self.assertEqual(cell.bg, background, repr(cell))
        self.assertEqual(session.row(23), LIGHT_SHADE * 80)
        self.assertEqual(session.row(25), LIGHT_SHADE * 80)
        self.assertIn(" Fenmoor ", session.row(10))
        self.assertTrue(session.alternate_screen())
        self.assertFalse(session.cursor_shown())

    def test_escape_opens_help_and_escape_comes_back_to_the_same_title(self):
        session = self.start_on_title()
        title = session.lines()
        session.keys("Escape")
        session.wait_for_text("Press ESC to continue reading,")
        self.assertEqual(session.row(5)[24:54], "Press ESC to continue reading,")
        session.keys("Escape")
        session.wait_for(lambda screen: screen.split("\n") == title, "the same title screen")

    def test_narrow_window_gets_the_three_line_refusal(self):
        session = self.start(width=40)
        screen = session.wait_for_prompt()
        self.assertEqual(session.exit_status(), 0)
        self.assertIn("You appear to have a 40x25 display.\n"
                      "If you are unable to boot your system in 80x25 mode,\n"
                      "this program will not run on your equipment.\n", session.text(joined=True))
        self.assertNotIn(FENMOOR, screen, "the terminal is cleared before the refusal")
        self.assertFalse(session.alternate_screen())

    def test_short_window_gets_the_size_notice_then_the_title(self):
        session = self.start(height=24)
        session.wait_for_text("Fenmoor needs a window of at least 80x25; this one is 80x24.")
        session.resize(80, 25)
        session.wait_for_text("Enter ... Begin")
        self.assertNotIn("Fenmoor needs", session.text())

    def test_missing_story_file_is_reported_on_standard_output(self):
        session = self.session(with_story=False)
        session.type_line(FENMOOR)
        session.wait_for_prompt()
        lines = session.lines(joined=True)
        start = next(at for at, line in enumerate(lines) if line.endswith(FENMOOR))
        # "\nError opening MARSHLND.HTX\n": a blank line, the message, and nothing else.
        self.assertEqual([line.rstrip() for line in lines[start + 1:start + 4]],
                         ["", "Error opening MARSHLND.HTX", tmux_screen.PROMPT.rstrip()])
        self.assertEqual(session.exit_status(), 0)
        self.assertFalse(session.alternate_screen())

    def test_ctrl_c_gives_the_terminal_back(self):
        session = self.start_on_title()
        session.keys("C-c")
        session.wait_for_prompt()
        self.assertFalse(session.alternate_screen())
        self.assertTrue(session.cursor_shown())
        self.assertEqual(session.terminal_modes(), {"echo", "icanon"})

    def test_ctrl_z_and_fg_draw_the_title_whole_again(self):
        session = self.start_on_title()
        title = session.lines()
        session.keys("C-z")
        session.wait_for_text("Stopped")
        session.wait_for_prompt()
        self.assertEqual(session.terminal_modes(), {"echo", "icanon"})
        session.type_line("clear; fg")
        session.wait_for(lambda screen: screen.split("\n") == title, "the whole title screen")
        session.keys("Escape")  # and the keys still work
        session.wait_for_text("Press ESC to continue reading,")

    def test_enter_leaves_the_title(self):
        session = self.start_on_title()
        session.keys("Enter")
        session.wait_for(lambda screen: "Enter ... Begin" not in screen, "the first page")


class Options(unittest.TestCase):
    """The program's own options and its refusal to run without a terminal, run directly."""

    def run_fenmoor(self, *arguments, stdin=subprocess.DEVNULL):
        return subprocess.run([FENMOOR, *arguments], stdin=stdin, capture_output=True, text=True,
                              timeout=30)

    def test_help(self):
        result = self.run_fenmoor("--help")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("Usage: fenmoor"))

    def test_version(self):
        result = self.run_fenmoor("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r"^fenmoor \d+\.\d+\.\d+\n$")

    def test_without_a_terminal_it_says_so_and_draws_nothing(self):
        result = self.run_fenmoor()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("needs a terminal", result.stderr)
        self.assertIsNone(re.search("\x1b", result.stderr))


def set_up(paths, tmux):
    global FENMOOR, STORY, TMUX
    (FENMOOR, STORY), TMUX = paths, tmux


if __name__ == "__main__":
    tmux_screen.run_script(__doc__, 2, set_up)
