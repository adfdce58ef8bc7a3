"""The terminal front end in a real terminal (tmux), driven by terminal_check: keys arrive as the
PC's bytes in every encoding under every common terminal type, pastes are dropped, cells show the
code page 437 glyphs in the right colours or monochrome styles (all 256 attributes on terminals of
8 colours), the picture stands in the middle of a large window, Ctrl-L draws it again, and the
terminal is given back whole on every way out.

Usage: front_end_in_tmux.py PATH_TO_TERMINAL_CHECK [unittest arguments]
Exits 77 (skipped) when tmux is not installed."""

import concurrent.futures
import os
import signal
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_screen  # noqa: E402

CHECK = None
TMUX = None

# Where terminal_check draws: glyph g at row 2 + g // 16, column 3 + 2 * (g % 16); attribute a
# at row 2 + a // 16, column 40 + 2 * (a % 16), on an "X". Rows and columns count from 1.


def glyph_place(byte):
    return 2 + byte // 16, 3 + 2 * (byte % 16)


def attribute_place(attribute):
    return 2 + attribute // 16, 40 + 2 * (attribute % 16)


KEY_CASES = [
    # (name, tmux key, the bytes the reader gets)
    ("up", "Up", "E0 48"),
    ("down", "Down", "E0 50"),
    ("left", "Left", "E0 4B"),
    ("right", "Right", "E0 4D"),
    ("home", "Home", "E0 47"),
    ("end", "End", "E0 4F"),
    ("page_up", "PPage", "E0 49"),
    ("page_down", "NPage", "E0 51"),
    ("insert", "IC", "E0 52"),
    ("delete", "DC", "E0 53"),
    ("f1", "F1", "00 3B"),
    ("f2", "F2", "00 3C"),
    ("f10", "F10", "00 44"),
    ("backspace", "BSpace", "08"),
    ("ctrl_h", "C-h", "08"),
    ("enter", "Enter", "0D"),
    ("ctrl_j", "C-j", "0D"),
    ("escape", "Escape", "1B"),
    ("tab", "Tab", "09"),
    ("space", "Space", "20"),
    ("letter", "b", "62"),
    ("capital", "B", "42"),
    ("digit", "5", "35"),
]

GLYPH_CASES = [
    # (byte, glyph)
    (0x01, "☺"), (0x0D, "♪"), (0x19, "↓"), (0x7F, "⌂"), (0xF0, "≡"), (0xF9, "∙"), (0xFB, "√"),
    (0xB0, "░"), (0xDB, "█"), (0xC9, "╔"), (0xDC, "▄"), (0x41, "A"),
]

COLOUR_CASES = [
    # (name, attribute, foreground, background, blink) in the terminal's colours
    ("light_grey_on_black", 0x07, 7, 0, False),
    ("blue_is_blue", 0x01, 4, 0, False),
    ("red_is_red", 0x04, 1, 0, False),
    ("brown_is_normal_yellow", 0x06, 3, 0, False),
    ("yellow_is_bright_yellow", 0x1E, 11, 4, False),
    ("bright_white_on_red", 0x4F, 15, 1, False),
    ("black_on_brown", 0x60, 0, 3, False),
    ("magenta_on_blue", 0x15, 5, 4, False),
    ("dark_grey_is_colour_8", 0x08, 8, 0, False),
    ("blink_bit_blinks", 0x9E, 11, 4, True),
]

# Terminal types whose keys and drawing are checked with raw bytes; the translation ignores what
# they say about keys, so every one of them must give the same keys.
TERMINAL_TYPES = ["xterm-256color", "tmux-256color", "screen", "linux", "vt100", "vt220",
                  "rxvt-unicode"]
MARKER = ("21", "21")  # "!": sent after an encoding of no key, to see that nothing came before it


def key_table():
    """The translation's own table, from terminal_check: (name, hex bytes, keys shown)."""
    listing = subprocess.run([CHECK, "--key-table"], capture_output=True, text=True, check=True)
    rows = []
    for line in listing.stdout.splitlines():
        name, hex_bytes, keys = line.split("\t")
        if "suspend" in keys:
            continue  # a stop, checked on its own
        # Ctrl-L is the front end's own: the program never sees it as a key.
        shown = [key for key in keys.split("|") if key and key != "redraw"]
        rows.append((name, hex_bytes.split(), shown))
    return rows


def terminal_colour(pc_colour):
    return (0, 4, 2, 6, 1, 5, 3, 7)[pc_colour & 7]


MONOCHROME_CASES = [
    # (name, attribute, shown, bold, underline, reverse, blink)
    ("normal", 0x07, True, False, False, False, False),
    ("bright", 0x0F, True, True, False, False, False),
    ("underline", 0x01, True, False, True, False, False),
    ("reverse", 0x70, True, False, False, True, False),
    ("reverse_blinking", 0xF0, True, False, False, True, True),
    ("black_invisible", 0x00, False, False, False, False, False),
    ("dark_grey_invisible", 0x08, False, False, False, False, False),
]


class Front_end(unittest.TestCase):
    def start(self, width=80, height=25, environment=None):
        self.session = TMUX.session(width, height, environment)
        self.addCleanup(self.session.close)
        self.session.type_line(CHECK)
        return self.session

    def start_drawn(self, **settings):
        session = self.start(**settings)
        session.wait_for_text("Attributes 00-FF")
        return session

    def start_logging(self, environment=None):
        """terminal_check with every key it reads written to a log; returns the session and a
        function that waits for the next `count` keys and gives them."""
        log = os.path.join(TMUX.folder, f"keys-{time.monotonic_ns()}.log")
        settings = dict(environment or {}, TERMINAL_CHECK_KEY_LOG=log)
        session = TMUX.session(80, 25, settings)
        self.addCleanup(session.close)
        session.type_line(CHECK)
        session.wait_for_text("Attributes 00-FF")
        taken = []

        def next_keys(count, timeout=5.0):
            deadline = time.monotonic() + timeout
            while True:
                lines = []
                if os.path.exists(log):
                    with open(log) as logged:
                        lines = logged.read().split("\n")[:-1]
                if len(lines) >= len(taken) + count or time.monotonic() > deadline:
                    got = lines[len(taken):len(taken) + count]
                    taken.extend(got)
                    return got
                time.sleep(0.003)
        return session, next_keys

    def assert_given_back(self, session):
        self.assertFalse(session.alternate_screen())
        self.assertTrue(session.cursor_shown())
        self.assertEqual(session.terminal_modes(), {"echo", "icanon"})
        self.assertFalse(session.pastes_marked(), "pastes are still marked")
        self.assertFalse(session.pointer_reported(), "the pointer is still reported")

    def send_encodings(self, terminal_type, rows):
        """Sends every row's bytes under `terminal_type`; the rows whose keys differ."""
        session, next_keys = self.start_logging({"TERM": terminal_type})
        wrong = []
        for name, hex_bytes, keys in rows:
            session.send_bytes(hex_bytes)
            expected = keys
            if not keys:
                session.send_bytes(MARKER[:1])
                expected = [MARKER[1]]
            got = next_keys(len(expected))
            if got != expected:
                wrong.append((name, got, expected))
        session.close()
        return wrong

    def test_every_key_encoding_gives_its_key_under_every_terminal_type(self):
        rows = key_table()
        self.assertGreater(len(rows), 50)
        with concurrent.futures.ThreadPoolExecutor(len(TERMINAL_TYPES)) as pool:
            results = pool.map(lambda term: (term, self.send_encodings(term, rows)),
                               TERMINAL_TYPES)
            for terminal_type, wrong in results:
                with self.subTest(term=terminal_type):
                    self.assertEqual(wrong, [], "(name, got, expected)")

    def test_a_sequence_split_over_a_slow_link(self):
        session, next_keys = self.start_logging()
        # Its introducer has come: the rest is waited for.
        session.send_bytes(["1b", "4f"])
        time.sleep(0.3)
        session.send_bytes(["42"])
        self.assertEqual(next_keys(1), ["E0 50"])
        session.send_bytes(["1b", "5b", "31", "3b"])
        time.sleep(0.2)
        session.send_bytes(["35", "41"])
        self.assertEqual(next_keys(1), ["E0 48"])
        # Only the Esc has come: it acts as the Esc key, and the rest when it comes is no key.
        # The rest is sent once the Esc has been taken, however long the machine took.
        session.send_bytes(["1b"])
        self.assertEqual(next_keys(1), ["1B"])
        session.send_bytes(["4f", "42"])
        session.send_bytes(MARKER[:1])
        self.assertEqual(next_keys(1), [MARKER[1]])

    def test_a_lone_escape_acts_at_once(self):
        session, next_keys = self.start_logging()
        session.keys("Escape")
        self.assertEqual(next_keys(1, timeout=1.0), ["1B"])

    def test_waiting_for_a_key_takes_no_time(self):
        session = self.start_drawn()
        pid = session.program_pid(os.path.basename(CHECK))

        def cpu_ticks():
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # user and system time
        for key in ("Escape", "Down"):  # after a lone Esc, and after a whole sequence
            with self.subTest(after=key):
                session.keys(key)
                time.sleep(0.1)
                before = cpu_ticks()
                time.sleep(1.0)
                self.assertLessEqual(cpu_ticks() - before, 1, "the key wait uses the processor")

    def test_terminal_without_an_alternate_screen_leaves_the_picture_above_the_prompt(self):
        session = self.start_drawn(environment={"TERM": "vt220"})
        session.keys("q")
        session.wait_for_prompt()
        lines = session.lines()
        # The picture's last row just above the prompt, on the window's last row.
        self.assertEqual(lines[23].rstrip(), " q ends, t writes a console line")
        self.assertEqual(lines[24].rstrip(), tmux_screen.PROMPT.rstrip())

    def test_pasted_text_is_no_key(self):
        session, next_keys = self.start_logging()
        session.paste("quietly\n\x1b[B")
        session.send_bytes(MARKER[:1])
        self.assertEqual(next_keys(1), [MARKER[1]])
        session.keys("C-c")
        session.wait_for_prompt()
        self.assert_given_back(session)

    def test_ctrl_l_draws_the_screen_again(self):
        session = self.start_drawn()
        drawn = session.look()
        session.write_from_outside("\x1b[3;10HA LINE FROM OUTSIDE")
        session.wait_for_text("A LINE FROM OUTSIDE")
        session.keys("C-l")
        session.wait_for(lambda screen: "FROM OUTSIDE" not in screen, "the line gone")
        self.assertEqual(session.look(), drawn)
        self.assertNotIn("Key 1", session.text(), "Ctrl-L is no key of the reader's")

    def test_all_attributes_on_terminals_of_eight_colours(self):
        for terminal_type in ("screen", "linux"):
            with self.subTest(term=terminal_type):
                session = self.start_drawn(environment={"TERM": terminal_type})
                wrong = []
                for attribute in range(256):
                    row, column = attribute_place(attribute)
                    cell = session.styled_row(row)[column - 1]
                    expected = (terminal_colour(attribute), terminal_colour(attribute >> 4),
                                bool(attribute & 0x08), bool(attribute & 0x80))
                    if (cell.char, (cell.fg, cell.bg, cell.bold, cell.blink)) != ("X", expected):
                        wrong.append((f"{attribute:02X}", cell))
                self.assertEqual(wrong, [])
                session.close()

    def test_large_window_shows_the_picture_in_the_middle_on_black(self):
        session = self.start_drawn(width=120, height=40)
        lines = session.lines()
        # 20 columns and 7 rows of margin before the picture's first row and column.
        self.assertEqual(lines[7][21:33], "Glyphs 00-FF")
        self.assertEqual(lines[7][59:75], "Attributes 00-FF")
        self.assertEqual(lines[31][20:52], " q ends, t writes a console line")
        rows = session.styled_rows()
        for row, columns in ((0, range(120)), (6, range(120)), (10, range(20)),
                             (10, range(100, 120)), (39, range(119))):
            with self.subTest(row=row):
                margin = [rows[row][column] for column in columns]
                self.assertTrue(all(cell.char == " " and cell.bg == 0 for cell in margin),
                                [cell for cell in margin if cell.char != " " or cell.bg != 0][:3])

    def test_presses_land_on_the_pictures_cells_and_the_margin_means_nothing(self):
        session = self.start_drawn(width=120, height=40)
        self.assertTrue(session.pointer_reported())
        session.click(8, 21)  # the picture's first cell, past 20 columns and 7 rows of margin
        session.wait_for_text("Key 1: press 1,1")
        session.click(32, 100)
        session.wait_for_text("Key 2: press 25,80")
        for row, column in ((1, 1), (7, 21), (8, 20), (32, 101), (33, 100), (40, 120)):
            session.click(row, column)
        session.keys("Down")
        session.wait_for_text("Key 3: E0 50")

    def test_keys_arrive_as_pc_bytes(self):
        session = self.start_drawn()
        for count, (name, key, expected) in enumerate(KEY_CASES, start=1):
            with self.subTest(key=name):
                session.keys(key)
                session.wait_for_text(f"Key {count}: ")
                self.assertEqual(session.row(20).strip(), f"Key {count}: {expected}")

    def test_glyphs_are_code_page_437(self):
        session = self.start_drawn()
        for byte, glyph in GLYPH_CASES:
            with self.subTest(byte=f"{byte:02X}"):
                row, column = glyph_place(byte)
                self.assertEqual(session.row(row)[column - 1], glyph)

    def test_glyphs_fall_back_where_the_locale_is_not_utf8(self):
        session = self.start_drawn(environment={"LANG": "C", "LC_ALL": "C"})
        for byte, fallback in ((0xDB, "0"), (0xC4, "q"), (0x01, "@"), (0x41, "A")):
            with self.subTest(byte=f"{byte:02X}"):
                row, column = glyph_place(byte)
                self.assertEqual(session.row(row)[column - 1], fallback)

    def test_colours_are_the_terminals_own(self):
        session = self.start_drawn()
        for name, attribute, foreground, background, blink in COLOUR_CASES:
            with self.subTest(attribute=name):
                row, column = attribute_place(attribute)
                cell = session.styled_row(row)[column - 1]
                self.assertEqual(cell.char, "X")
                # tmux may report colour 7 on 0 as the default colours it equals.
                self.assertIn(cell.fg, (foreground, None) if foreground == 7 else (foreground,))
                self.assertIn(cell.bg, (background, None) if background == 0 else (background,))
                self.assertEqual(cell.blink, blink)
                self.assertFalse(cell.bold, "bright foregrounds are colours 8-15, not bold")

    def test_monochrome_when_no_colour_is_asked(self):
        session = self.start_drawn(environment={"NO_COLOR": "1"})
        for name, attribute, shown, bold, underline, reverse, blink in MONOCHROME_CASES:
            with self.subTest(attribute=name):
                row, column = attribute_place(attribute)
                cell = session.styled_row(row)[column - 1]
                self.assertEqual(cell.char, "X" if shown else " ")
                self.assertEqual((cell.bold, cell.underline, cell.reverse, cell.blink),
                                 (bold, underline, reverse, blink))
                self.assertIsNone(cell.fg)

    def test_eight_colour_terminal_shows_bright_as_bold(self):
        session = self.start_drawn(environment={"TERM": "screen"})
        for attribute, foreground, background, bold in ((0x1E, 3, 4, True), (0x06, 3, 0, False),
                                                        (0x4F, 7, 1, True), (0x17, 7, 4, False)):
            with self.subTest(attribute=f"{attribute:02X}"):
                row, column = attribute_place(attribute)
                cell = session.styled_row(row)[column - 1]
                self.assertEqual((cell.fg, cell.bg, cell.bold), (foreground, background, bold))

    def test_terminal_without_colours_is_monochrome(self):
        session = self.start_drawn(environment={"TERM": "vt100"})
        for attribute, underline, reverse in ((0x01, True, False), (0x70, False, True)):
            with self.subTest(attribute=f"{attribute:02X}"):
                row, column = attribute_place(attribute)
                cell = session.styled_row(row)[column - 1]
                self.assertEqual((cell.underline, cell.reverse, cell.fg), (underline, reverse, None))

    def test_console_output_goes_onto_the_screen_as_a_teletype(self):
        session = self.start_drawn()
        session.keys("t")
        session.wait_for_text("Key 1: 74")
        # The cursor is parked off the screen: the line stands on the bottom row, and its line
        # end scrolls nothing.
        self.assertTrue(session.row(25).startswith("A console line."))
        self.assertIn("Glyphs 00-FF", session.row(1))

    def test_ending_gives_the_terminal_back(self):
        session = self.start_drawn()
        self.assertTrue(session.alternate_screen())
        self.assertFalse(session.cursor_shown())
        self.assertTrue(session.pointer_reported())
        session.keys("q")
        session.wait_for_prompt()
        self.assertEqual(session.exit_status(), 0)
        # What was written before the screen was taken is still there, as ordinary output.
        self.assertIn("Before the screen: ordinary output.", session.text())
        self.assert_given_back(session)

    def test_ctrl_c_gives_the_terminal_back(self):
        session = self.start_drawn()
        session.keys("C-c")
        session.wait_for_prompt()
        self.assertEqual(session.exit_status(), 130)
        self.assert_given_back(session)

    def test_ending_signals_give_the_terminal_back(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGABRT,
                              signal.SIGSEGV):
            with self.subTest(signal=signal_number.name):
                session = self.start_drawn()
                pid = session.program_pid(os.path.basename(CHECK))
                self.assertIsNotNone(pid)
                os.kill(pid, signal_number)
                session.wait_for_prompt()
                # The signal took its default course after the terminal was put back.
                self.assertEqual(session.exit_status(), 128 + signal_number)
                self.assert_given_back(session)
                session.close()

    def test_ctrl_z_then_fg_draws_the_screen_whole(self):
        session = self.start_drawn()
        session.keys("Down")
        session.wait_for_text("Key 1: E0 50")
        drawn = session.lines()
        session.keys("C-z")
        session.wait_for_text("Stopped")
        session.wait_for_prompt()
        self.assert_given_back(session)
        session.type_line("clear; fg")
        session.wait_for_text("Attributes 00-FF")
        session.wait_for(lambda screen: screen.split("\n") == drawn, "the whole screen again")
        session.keys("Up")
        session.wait_for_text("Key 2: E0 48")
        self.assertTrue(session.pointer_reported(), "the pointer is asked for again")
        session.click(3, 4)
        session.wait_for_text("Key 3: press 3,4")

    def test_a_stop_signal_from_elsewhere_gives_the_terminal_back_and_fg_draws_again(self):
        session = self.start_drawn()
        drawn = session.look()
        os.kill(session.program_pid(os.path.basename(CHECK)), signal.SIGTSTP)
        session.wait_for_text("Stopped")
        session.wait_for_prompt()
        self.assert_given_back(session)
        session.type_line("clear; fg")
        session.wait_for(lambda screen: session.look() == drawn, "the whole screen again")
        session.keys("Up")
        session.wait_for_text("Key 1: E0 48")

    def test_short_window_shows_the_size_notice_until_large_enough(self):
        session = self.start(height=24)
        session.wait_for_text("Fenmoor needs a window of at least 80x25; this one is 80x24.")
        self.assertIn("Make it larger to read on, or press Ctrl-C to leave.", session.text())
        session.keys("Down")  # a key the user cannot see the effect of is dropped
        session.resize(90, 26)
        session.wait_for_text("Attributes 00-FF")
        self.assertNotIn("Fenmoor needs", session.text())
        self.assertNotIn("Key 1", session.text())
        session.resize(100, 20)
        session.wait_for_text("this one is 100x20.")
        session.resize(80, 25)
        session.wait_for_text("Attributes 00-FF")
        session.keys("Up")
        session.wait_for_text("Key 1: E0 48")

    def test_narrow_window_at_start_shows_the_size_notice_never_a_forty_column_display(self):
        session = self.start(width=40)
        session.wait_for_text("this one is 40x25.", joined=True)
        self.assertIn("Ctrl-C to leave.", session.text(joined=True))
        self.assertTrue(session.alternate_screen())
        session.resize(80, 25)
        session.wait_for_text("Attributes 00-FF")

    def assert_ends_with_its_terminal(self, session):
        pid = session.program_pid(os.path.basename(CHECK))
        self.assertIsNotNone(pid)
        session.close()  # the terminal goes away
        deadline = time.monotonic() + 10
        while os.path.exists(f"/proc/{pid}") and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(os.path.exists(f"/proc/{pid}"), "the program outlived its terminal")

    def test_hang_up_ends_the_program(self):
        self.assert_ends_with_its_terminal(self.start_drawn())

    def test_end_of_input_ends_the_program_when_hang_ups_are_ignored(self):
        session = TMUX.session(80, 25)
        self.addCleanup(session.close)
        # The leak check a sanitizer build runs at exit can hang for good in a process whose
        # terminal and session are gone (its tracer waits on a thread that never stops), so it
        # is off here; every other test keeps it.
        session.type_line(f"(trap '' HUP; exec env ASAN_OPTIONS=detect_leaks=0 '{CHECK}')")
        session.wait_for_text("Attributes 00-FF")
        self.assert_ends_with_its_terminal(session)


def set_up(paths, tmux):
    global CHECK, TMUX
    (CHECK,), TMUX = paths, tmux


if __name__ == "__main__":
    tmux_screen.run_script(__doc__, 1, set_up)
