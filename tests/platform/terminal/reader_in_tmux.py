"""The reader, build/fenmoor, in a real terminal (tmux): the title screen in its colours, help and
back, the refusal of a narrow window, the size notice, a missing story file and its hint, the terminal given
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

# The reader's exit statuses (src/seam/exit_status.hpp).
EXIT_STORY_FILE = 3
EXIT_DISPLAY = 5
EXIT_UNKNOWN_OPTION = 2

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

    def test_narrow_window_gets_the_size_notice_then_the_title(self):
        session = self.start(width=40)
        session.wait_for_text("this one is 40x25.", joined=True)
        self.assertNotIn("40x25 display", session.text(joined=True))
        session.resize(80, 25)
        session.wait_for_text("Enter ... Begin")

    def test_short_window_gets_the_size_notice_then_the_title(self):
        session = self.start(height=24)
        session.wait_for_text("Fenmoor needs a window of at least 80x25; this one is 80x24.")
        self.assertIn("Make it larger to read on, or press Ctrl-C to leave.", session.text())
        session.keys("Enter")  # dropped: the title cannot be seen
        session.resize(80, 25)
        session.wait_for_text("Enter ... Begin")
        self.assertNotIn("Fenmoor needs", session.text())
        session.resize(120, 20)
        session.wait_for_text("this one is 120x20.")
        session.keys("C-c")
        session.wait_for_prompt()
        self.assertFalse(session.alternate_screen())
        self.assertEqual(session.terminal_modes(), {"echo", "icanon"})

    def test_large_window_shows_the_title_in_the_middle(self):
        session = self.start(width=200, height=60)
        session.wait_for_text("Enter ... Begin")
        lines = session.lines()
        # 17 rows and 60 columns of margin before the picture.
        self.assertEqual(lines[17 + 22][60:140], LIGHT_SHADE * 80)
        self.assertEqual(lines[17 + 23][123:138], "Enter ... Begin")
        self.assertEqual([line for line in lines[:17] + lines[17 + 25:] if line.strip()], [])

    def test_missing_story_file_is_reported_on_standard_output(self):
        session = self.session(with_story=False)
        session.type_line(f"{FENMOOR} 2>hint.txt")
        session.wait_for_prompt()
        lines = session.lines(joined=True)
        start = next(at for at, line in enumerate(lines) if line.endswith("2>hint.txt"))
        # "\nError opening MARSHLND.HTX\n": a blank line, the message, and nothing else.
        self.assertEqual([line.rstrip() for line in lines[start + 1:start + 4]],
                         ["", "Error opening MARSHLND.HTX", tmux_screen.PROMPT.rstrip()])
        self.assertEqual(session.exit_status(), EXIT_STORY_FILE)
        self.assertFalse(session.alternate_screen())
        # Then two lines on standard error: where the file was looked for, how to start the work.
        with open(os.path.join(session.folder, "hint.txt"), encoding="utf-8") as hint:
            self.assertEqual(hint.read(),
                             f"fenmoor: marshlnd.htx was looked for in "
                             f"{os.path.realpath(session.folder)}.\n"
                             f"Start the work with ./play in its source folder, or with fenmoor "
                             f"once installed.\n")

    def test_the_hint_follows_the_message_on_the_terminal(self):
        session = self.session(with_story=False)
        session.type_line(FENMOOR)
        session.wait_for_prompt()
        lines = [line.rstrip() for line in session.lines(joined=True)]
        start = next(at for at, line in enumerate(lines) if line.endswith(FENMOOR))
        self.assertEqual(lines[start + 2], "Error opening MARSHLND.HTX")
        self.assertTrue(lines[start + 3].startswith("fenmoor: marshlnd.htx was looked for in "))
        self.assertTrue(lines[start + 4].startswith("Start the work with ./play"))
        self.assertEqual(lines[start + 5], tmux_screen.PROMPT.rstrip())

    def test_a_story_file_found_gets_no_hint(self):
        session = self.start_on_title()
        session.keys("Enter")
        session.wait_for(lambda screen: "Enter ... Begin" not in screen, "the first page")
        session.keys("q")
        session.wait_for_text("Are you sure you want to quit? (y/n)")
        session.keys("y")
        session.wait_for_prompt()
        self.assertNotIn("looked for", session.text(joined=True))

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

    def test_terminals_that_cannot_place_the_cursor_are_refused_untouched(self):
        for terminal_type in ("dumb", "no-such-terminal"):
            with self.subTest(term=terminal_type):
                session = self.session(environment={"TERM": terminal_type})
                session.type_line("echo before the reader")
                session.type_line(FENMOOR)
                session.wait_for_text("cannot be used")
                session.wait_for_prompt()
                lines = [line.rstrip() for line in session.lines(joined=True) if line.strip()]
                self.assertEqual(lines[1:6], ["before the reader", tmux_screen.PROMPT + FENMOOR,
                                              "fenmoor: this terminal cannot be used (is TERM "
                                              "set right?)",
                                              "To read line by line, for a screen reader or a "
                                              "script: fenmoor --plain",
                                              tmux_screen.PROMPT.rstrip()])
                self.assertEqual(session.exit_status(), EXIT_DISPLAY)
                self.assertFalse(session.alternate_screen())
                session.close()

    def test_keys_in_other_encodings_read_as_the_same_keys(self):
        for terminal_type in ("vt100", "tmux-256color", "xterm-256color"):
            with self.subTest(term=terminal_type):
                session = self.session(environment={"TERM": terminal_type})
                session.type_line(FENMOOR)
                session.wait_for_text("Enter ... Begin")
                session.keys("Enter")
                session.wait_for_text("F E N M O O R")
                for down, enter, back in ((["1b", "5b", "42"], ["0d"], ["1b", "5b", "35", "7e"]),
                                          (["1b", "4f", "42"], ["1b", "5b", "36", "7e"],
                                           ["1b", "5b", "31", "7e"]),
                                          (["1b", "5b", "31", "3b", "35", "42"], ["0d"],
                                           ["1b", "4f", "48"])):
                    session.send_bytes(down)  # Down: the doors, the first selected
                    session.send_bytes(enter)  # Enter or PgDn: through it
                    session.wait_for_text("I left the last gate open")
                    session.send_bytes(back)  # PgUp or Home: back to the start page
                    session.wait_for_text("F E N M O O R")
                self.assertNotIn("Press ESC to continue reading,", session.text())
                session.close()

    def test_paste_and_alt_letters_do_nothing_on_a_page(self):
        session = self.start_on_title()
        session.keys("Enter")
        session.wait_for_text("F E N M O O R")
        page = session.look()
        session.paste("quietly")
        session.send_bytes(["1b", "62"])  # Alt+b: not the bookmarks
        session.send_bytes(["1b", "71"])  # Alt+q: not the quit
        session.keys("Space")  # the doors shown: the keys before it changed nothing
        session.wait_for(lambda screen: session.look() != page, "the doors shown")
        self.assertNotIn("(y/n)", session.text())
        self.assertNotIn("bookmark", session.text().lower())
        session.keys("Space")
        session.wait_for(lambda screen: session.look() == page, "the page as it was")

    def test_twenty_stops_under_a_script_that_does_not_exec_it(self):
        session = self.session()
        session.type_line(f"sh -c '\"{FENMOOR}\"; echo \"script goes on: $?\"'")
        session.wait_for_text("Enter ... Begin")
        title = session.lines()
        for stop in range(20):
            session.keys("C-z")
            try:
                session.wait_for_prompt()
                self.assertFalse(session.alternate_screen())
                session.type_line("clear; fg")
                session.wait_for(lambda screen: screen.split("\n") == title, "the title again")
            except AssertionError as failure:
                raise AssertionError(f"stop {stop + 1}: {failure}") from None
        session.keys("Escape")  # and the keys still work
        session.wait_for_text("Press ESC to continue reading,")
        session.keys("Escape")
        session.wait_for(lambda screen: screen.split("\n") == title, "the title")
        session.keys("Enter")
        session.wait_for_text("F E N M O O R")
        session.keys("q")
        session.wait_for_text("Are you sure you want to quit? (y/n)")
        session.keys("y")
        session.wait_for_text("script goes on: 0")
        session.wait_for_prompt()
        self.assertFalse(session.alternate_screen())
        self.assertEqual(session.terminal_modes(), {"echo", "icanon"})


class Options(unittest.TestCase):
    """The program's own options and its refusal to run without a terminal, run directly."""

    def run_fenmoor(self, *arguments, stdin=subprocess.DEVNULL):
        return subprocess.run([FENMOOR, *arguments], stdin=stdin, capture_output=True, text=True,
                              timeout=30)

    def test_help_fits_80_columns_and_names_the_keys_files_and_switch(self):
        result = self.run_fenmoor("--help")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.split("\n")
        self.assertTrue(lines[0].startswith("Usage: fenmoor "), lines[0])  # the rest: man_page
        self.assertEqual([line for line in lines if len(line) > 80], [])
        for needed in ("hypertext poem", "Down", "Enter, PgDn", "PgUp", "Backspace", "Space",
                       "Home", "Esc, F1", "bookmarks", "colours", "maps", "quit", "marshlnd.htx",
                       "reed.cfg", "bookmark.dat", "  -s ", "NO_COLOR", "--no-pointer",
                       "FENMOOR_POINTER=0", "Shift"):
            self.assertIn(needed, result.stdout)

    def test_h_is_help(self):
        self.assertEqual(self.run_fenmoor("-h").stdout, self.run_fenmoor("--help").stdout)

    def test_unknown_long_options_are_refused_before_the_terminal_is_touched(self):
        for option in ("--versio", "--plian", "--bogus", "--", "--help=all"):
            with self.subTest(option=option):
                result = self.run_fenmoor(option)
                self.assertEqual(result.returncode, EXIT_UNKNOWN_OPTION)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.split("\n")
                self.assertEqual(lines[0], f"fenmoor: unknown option {option}")
                self.assertTrue(lines[1].startswith("Usage: fenmoor "), lines[1])
                help_lines = self.run_fenmoor("--help").stdout.split("\n")
                usage = help_lines[:help_lines.index("")]
                self.assertEqual(lines[1:1 + len(usage)], usage, "the help's usage lines")
                self.assertIsNone(re.search("\x1b", result.stderr))
        # Other first arguments keep their old meaning: ignored, so the reader wants a terminal.
        for argument in ("-x", "bogus", "-s"):
            with self.subTest(argument=argument):
                self.assertEqual(self.run_fenmoor(argument).returncode, EXIT_DISPLAY)

    def test_version(self):
        result = self.run_fenmoor("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r"^fenmoor \d+\.\d+\.\d+\n$")

    def test_help_and_version_fail_when_their_text_cannot_be_written(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                with open("/dev/full", "w") as full:
                    result = subprocess.run([FENMOOR, option], stdout=full, stdin=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True, timeout=30)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("fenmoor: cannot write the", result.stderr)
                self.assertLessEqual(max(len(line) for line in result.stderr.split("\n")), 80)

    def test_without_a_terminal_it_says_so_and_draws_nothing(self):
        result = self.run_fenmoor()
        self.assertEqual(result.returncode, EXIT_DISPLAY)
        self.assertEqual(result.stdout, "")
        self.assertIn("needs a terminal", result.stderr)
        self.assertLessEqual(max(len(line) for line in result.stderr.split("\n")), 80)
        self.assertIsNone(re.search("\x1b", result.stderr))


def set_up(paths, tmux):
    global FENMOOR, STORY, TMUX
    (FENMOOR, STORY), TMUX = paths, tmux


if __name__ == "__main__":
    tmux_screen.run_script(__doc__, 2, set_up)
