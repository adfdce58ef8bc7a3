"""The reader, build/fenmoor, read in a real terminal (tmux) as a user would read it.

Reading: the start page after the title, its doors shown and stepped through in their colours, a
door entered, back with PgUp and Backspace, home from a deeper page, help and the maps over the
page and the page back as it was. Keeping: a bookmark and a door colour set, both saved at quit
and found again by the next run in the same folder, the terminal given back after quitting, and
quits declined at the last question, which return to the page and ask the same again. The
pointer: clicks on the title, a door and the ground of a page, reporting given back at the end.

Usage: reading_in_tmux.py PATH_TO_FENMOOR PATH_TO_MARSHLND_HTX [unittest arguments]
Exits 77 (skipped) when tmux is not installed."""

import collections
import os
import shutil
import sys
import time
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_screen  # noqa: E402

FENMOOR = None
STORY = None
TMUX = None

# How an attribute looks on the captured screen: terminal colours (16-colour terminal) and blink.
Style = collections.namedtuple("Style", "fg bg blink")
TEXT = Style(7, 0, False)                   # 0x07, light grey on black
DOOR = Style(0, 3, False)                   # 0x60, black on brown
SELECTED = Style(15, 1, False)              # 0x4F, bright white on red
BLINKING_GREY_DOOR = Style(0, 7, True)      # 0xF0, the door colour the keeping checks choose
QUESTION = Style(0, 7, False)               # 0x70, black on light grey
LIST_LINE = Style(7, 4, False)              # 0x17, light grey on blue
MAP_MARKER = Style(4, 7, True)              # 0xF1, blinking blue on light grey

Door = collections.namedtuple("Door", "word row column")
# A page is known on the screen by a text standing at the start of one of its rows.
Page = collections.namedtuple("Page", "name row text doors title")

START = Page("start", 1, "F E N M O O R",
             (Door("road", 4, 49), Door("wings", 8, 32), Door("peat-smoke", 18, 43),
              Door("weather", 24, 72)),
             "At the Moor's Foot, Looking East")
CAUSEWAY = Page("causeway", 2, "I left the last gate open",
                (Door("eastward", 15, 43), Door("yellow", 18, 28), Door("key", 21, 18)),
                "Setting Out on the Causeway at Dusk")
ROAD_UNDER = Page("where-the-road-goes-under", 2, "A mile out, the causeway started to go under.",
                  (Door("pointing", 10, 42), Door("keeping", 12, 14),
                   Door("stranger's", 14, 31), Door("bells", 17, 35)),
                  "A Mile Out, the Stones Go Under")
WINGS = Page("wings", 1, "W I N G S",
             (Door("under", 13, 14), Door("thickens", 17, 44), Door("falling", 24, 34)),
             "Wings: Seventh of March, at Dusk")
PEAT = Page("peat", 1, "That's my smoke you saw.", (Door("back", 20, 18),),
            "The Peat-Cutter Talks Through His Work")
WEATHER = Page("weather", 2, "W E A T H E R", (Door("cloud", 23, 48),),
               "Weather: The Climb Out of the Fen")

# Each door of the start page, the number of Down presses that selects it, and its page.
START_DOORS = [
    # (name, Down presses, page behind the door)
    ("road", 1, CAUSEWAY),
    ("wings", 2, WINGS),
    ("peat_smoke", 3, PEAT),
    ("weather", 4, WEATHER),
]

# Down after Down on the start page: which door is selected after each press.
START_PAGE_DOWNS = [
    # (name, selected door)
    ("first_shows_every_door_and_selects_road", 0),
    ("second_moves_to_wings", 1),
    ("third_moves_to_peat_smoke", 2),
    ("fourth_moves_to_weather", 3),
    ("fifth_wraps_round_to_road", 0),
]

# Overlays opened over the causeway page with a door selected: the key, a text of the overlay.
OVERLAYS = [
    # (name, key, text the overlay shows)
    ("help_by_escape", "Escape", "Press ESC to continue reading,"),
    ("help_by_f1", "F1", "Press ESC to continue reading,"),
    ("maps_by_capital_m", "M", "ENTER to view other maps"),
    ("maps_by_small_m", "m", "ENTER to view other maps"),
]

# The maps in the order Enter shows them from the start page, which lies on the second map.
MAPS_FROM_THE_START_PAGE = [
    # (name, label on row 2, whether the start page's marker shows)
    ("opens_on_the_start_pages_own_map", "Map 2", True),
    ("first_enter_shows_the_third_map", "Map 3", False),
    ("second_enter_shows_the_first_map", "Map 1", False),
    ("third_enter_comes_back_to_the_marked_map", "Map 2", True),
]
MARKER_ROW, MARKER_COLUMN = 18, 39

Question = collections.namedtuple("Question", "text row column")
SAVE_BOOKMARKS = Question("Save bookmarks? (y/n)", 8, 30)
SAVE_COLOURS = Question("Save new colours? (y/n)", 8, 26)
REALLY_QUIT = Question("Are you sure you want to quit? (y/n)", 8, 23)
LOAD_BOOKMARKS = Question("Load existing bookmark file? (y/n)", 8, 24)

EMPTY_SLOT = 0x6D
NODE_OF_CAUSEWAY = 1
# reed.cfg after the door is made blinking black on light grey: text, door, selected door.
SAVED_COLOURS = bytes([0x07, 0xF0, 0x4F])

# Quits declined at the last question: what was done before, and the questions Q then asks.
DECLINED_QUITS = [
    # (name, bookmark set, door colour changed, questions in order)
    ("nothing_to_save", False, False, [REALLY_QUIT]),
    ("a_bookmark", True, False, [SAVE_BOOKMARKS, REALLY_QUIT]),
    ("a_new_colour", False, True, [SAVE_COLOURS, REALLY_QUIT]),
    ("a_bookmark_and_a_new_colour", True, True, [SAVE_BOOKMARKS, SAVE_COLOURS, REALLY_QUIT]),
]


# --- Reading the screen -------------------------------------------------------------------------
def style(cell):
    return Style(cell.fg, cell.bg, cell.blink)


def cells_at(rows, row, column, length):
    line = rows[row - 1] if row - 1 < len(rows) else []
    return line[column - 1:column - 1 + length]


def text_at(rows, row, column, length):
    return "".join(cell.char for cell in cells_at(rows, row, column, length)).ljust(length)


def shows_in(rows, row, column, text, expected_style):
    """Whether `text` stands at (row, column), every cell of it in `expected_style` (a blank
    in its background: a blank's foreground cannot be seen)."""
    cells = cells_at(rows, row, column, len(text))
    return (text_at(rows, row, column, len(text)) == text
            and all(cell.bg == expected_style.bg if cell.char == " "
                    else style(cell) == expected_style for cell in cells))


def door_looks(rows, door):
    """The door's word as the screen shows it, and its one style (None when the cells differ)."""
    cells = cells_at(rows, door.row, door.column, len(door.word))
    styles = {style(cell) for cell in cells}
    return text_at(rows, door.row, door.column, len(door.word)), \
        styles.pop() if len(styles) == 1 else None


def doors_in(page, styles):
    return [(door.word, door_style) for door, door_style in zip(page.doors, styles)]


def selected(page, index, door_style=DOOR):
    return [SELECTED if at == index else door_style for at in range(len(page.doors))]


def plain(page):
    return [TEXT] * len(page.doors)


def outside_doors_not_in_text(rows, page):
    """Every visible character of the page that is not in a door word and not in TEXT."""
    in_door = {(door.row, door.column + at) for door in page.doors for at in range(len(door.word))}
    return [(row, column, cell) for row, line in enumerate(rows[:25], 1)
            for column, cell in enumerate(line, 1)
            if (row, column) not in in_door and cell.char != " " and style(cell) != TEXT]


class ReaderSession(unittest.TestCase):
    """A fresh tmux session per check, in its own folder holding a copy of the story file."""

    def session(self):
        session = TMUX.session(80, 25)
        self.addCleanup(session.close)
        shutil.copy(STORY, os.path.join(session.folder, "marshlnd.htx"))
        return session

    def start_reader(self, session):
        session.type_line(FENMOOR)
        session.wait_for_text("Enter ... Begin")
        session.keys("Enter")
        self.wait_for_page(session, START)

    def open_start_page(self):
        session = self.session()
        self.start_reader(session)
        return session

    def wait_for_page(self, session, page, door_styles=None):
        """Waits for `page`, its doors in `door_styles` (plain when not given)."""
        expected = doors_in(page, door_styles or plain(page))

        def shown(rows):
            return (text_at(rows, page.row, 1, 80).strip().startswith(page.text)
                    and [door_looks(rows, door) for door in page.doors] == expected)

        def seen(rows):
            return (f"page {page.name} with the doors {expected}; seen "
                    f"{[door_looks(rows, door) for door in page.doors]}")
        return session.wait_for_styled(shown, seen)

    def wait_for_question(self, session, question):
        return session.wait_for_styled(
            lambda rows: shows_in(rows, question.row, question.column, question.text, QUESTION),
            f"{question.text!r} at row {question.row}, column {question.column}, black on grey")

    def wait_for_the_same_screen(self, session, look, what):
        deadline = time.monotonic() + 10.0
        while session.look() != look:
            if time.monotonic() > deadline:
                raise AssertionError(f"waited in vain for {what}; the screen:\n{session.text()}")
            time.sleep(0.05)

    def down(self, session, page, index, door_style=DOOR):
        session.keys("Down")
        return self.wait_for_page(session, page, selected(page, index, door_style))

    def enter_door(self, session, page, index, target):
        """From `page` with its doors plain: Down to door `index`, then Enter."""
        for at in range(index + 1):
            self.down(session, page, at)
        session.keys("Enter")
        return self.wait_for_page(session, target)

    def set_bookmark(self, session, page):
        session.keys("B")
        session.wait_for_text("Press S to SET a bookmark at current location.")
        session.keys("S")
        rows = session.wait_for_styled(
            lambda rows: shows_in(rows, 10, 16, page.title, LIST_LINE),
            f"the bookmark {page.title!r} on row 10 from column 16")
        self.assertTrue(shows_in(rows, 8, 26, "Press ESC to continue reading.", QUESTION))
        session.keys("Escape")
        self.wait_for_page(session, page)

    def make_door_blinking_grey(self, session, page):
        """C, D, Right, B, Esc: the door from black on brown to blinking black on light grey."""
        session.keys("C")
        session.wait_for_text("Press letter to change:")
        session.keys("D")
        session.wait_for_text("Move marker with cursor keys.")
        session.keys("Right")
        session.wait_for_styled(lambda rows: shows_in(rows, 23, 42, "normal", Style(0, 7, False)),
                                "the sample door word in black on light grey")
        session.keys("B")
        session.wait_for_styled(lambda rows: shows_in(rows, 23, 42, "normal", BLINKING_GREY_DOOR),
                                "the sample door word blinking")
        session.keys("Escape")
        self.wait_for_page(session, page)

    def answer(self, session, question, key):
        """Waits for `question`; an x first, which must change nothing, then `key`."""
        self.wait_for_question(session, question)
        session.keys("x")
        session.keys(key)

    def assert_blank_but(self, session, row):
        lines = session.lines()[:25]
        self.assertEqual([(at, line) for at, line in enumerate(lines, 1)
                          if at != row and line.strip()], [])


class Reading(ReaderSession):
    def test_enter_on_the_title_shows_the_start_page_with_its_doors_plain(self):
        session = self.open_start_page()
        rows = session.styled_rows()
        self.assertTrue(shows_in(rows, 1, 34, "F E N M O O R", TEXT))
        self.assertTrue(shows_in(rows, 4, 11, "Where the moor's stone gives out", TEXT))
        self.assertTrue(shows_in(rows, 24, 25, "is at work up there in the cold,", TEXT))
        self.assertEqual(outside_doors_not_in_text(rows, START), [])
        self.assertTrue(session.alternate_screen())

    def test_down_shows_the_doors_and_moves_the_selection(self):
        session = self.open_start_page()
        for name, index in START_PAGE_DOWNS:
            with self.subTest(step=name):
                rows = self.down(session, START, index)
                self.assertEqual(outside_doors_not_in_text(rows, START), [])

    def test_enter_opens_the_selected_door_and_pgup_comes_back_plain(self):
        session = self.open_start_page()
        start_page = session.look()
        for name, downs, target in START_DOORS:
            with self.subTest(door=name):
                self.enter_door(session, START, downs - 1, target)
                session.keys("PPage")
                self.wait_for_page(session, START)
                self.wait_for_the_same_screen(session, start_page, "the start page as first shown")

    def test_home_from_a_deeper_page_returns_to_the_start_page(self):
        session = self.open_start_page()
        start_page = session.look()
        self.enter_door(session, START, 0, CAUSEWAY)
        self.enter_door(session, CAUSEWAY, 0, ROAD_UNDER)
        self.down(session, ROAD_UNDER, 0)
        session.keys("Home")
        self.wait_for_page(session, START)
        self.wait_for_the_same_screen(session, start_page, "the start page as first shown")

    def test_backspace_goes_up_from_a_deeper_page_but_not_from_a_first_page(self):
        session = self.open_start_page()
        self.enter_door(session, START, 0, CAUSEWAY)
        self.enter_door(session, CAUSEWAY, 0, ROAD_UNDER)
        session.keys("BSpace")
        self.wait_for_page(session, CAUSEWAY)
        # From a page just below the start page Backspace does nothing; the Down after it shows
        # that the key was read and left the causeway page where it was.
        session.keys("BSpace")
        self.down(session, CAUSEWAY, 0)
        self.assertNotIn("F E N M O O R", session.text())

    def test_overlays_give_back_the_page_without_its_highlighting(self):
        session = self.open_start_page()
        self.enter_door(session, START, 0, CAUSEWAY)
        page = session.look()
        for name, key, overlay_text in OVERLAYS:
            with self.subTest(overlay=name):
                self.down(session, CAUSEWAY, 0)
                self.down(session, CAUSEWAY, 1)
                session.keys(key)
                session.wait_for_text(overlay_text)
                session.keys("Escape")
                self.wait_for_the_same_screen(session, page, "the causeway page as it was saved")
                self.down(session, CAUSEWAY, 0)  # the next Down starts from the first door
                session.keys("Space")  # plain again
                self.wait_for_page(session, CAUSEWAY)

    def test_help_opens_over_the_page_and_escape_comes_back_to_it(self):
        session = self.open_start_page()
        self.enter_door(session, START, 2, PEAT)
        page = session.look()
        session.keys("Escape")
        session.wait_for_text("Press ESC to continue reading,")
        self.assertEqual(session.row(5)[24:54], "Press ESC to continue reading,")
        self.assertIn("Find/Select doors", session.text())
        session.keys("Escape")
        self.wait_for_the_same_screen(session, page, "the peat page as before")

    def test_maps_mark_the_start_page_and_enter_shows_the_other_maps(self):
        session = self.open_start_page()
        page = session.look()
        session.keys("M")
        for at, (name, label, marked) in enumerate(MAPS_FROM_THE_START_PAGE):
            with self.subTest(map=name):
                if at > 0:
                    session.keys("Enter")
                rows = session.wait_for_styled(lambda rows: text_at(rows, 2, 73, 5) == label,
                                               f"{label!r} on row 2")
                if marked:
                    self.assertTrue(shows_in(rows, MARKER_ROW, MARKER_COLUMN, "√", MAP_MARKER),
                                    cells_at(rows, MARKER_ROW, MARKER_COLUMN, 1))
                self.assertEqual(session.text().count("√"), 1 if marked else 0)
        session.keys("Escape")
        self.wait_for_the_same_screen(session, page, "the start page exactly as before")


class Keeping(ReaderSession):
    def test_a_bookmark_and_a_door_colour_are_saved_and_found_by_the_next_run(self):
        session = self.open_start_page()
        self.enter_door(session, START, 0, CAUSEWAY)
        self.set_bookmark(session, CAUSEWAY)
        self.make_door_blinking_grey(session, CAUSEWAY)
        rows = self.down(session, CAUSEWAY, 0, BLINKING_GREY_DOOR)
        self.assertEqual(outside_doors_not_in_text(rows, CAUSEWAY), [])

        session.keys("Q")
        rows = self.wait_for_question(session, SAVE_BOOKMARKS)
        self.assertTrue(shows_in(rows, 10, 16, CAUSEWAY.title, LIST_LINE),
                        "the bookmark list stands under the question")
        session.keys("y")
        self.wait_for_question(session, SAVE_COLOURS)
        self.assert_blank_but(session, SAVE_COLOURS.row)
        session.keys("y")
        self.wait_for_question(session, REALLY_QUIT)
        self.assert_blank_but(session, REALLY_QUIT.row)
        session.keys("y")

        session.wait_for_prompt()
        self.assertFalse(session.alternate_screen())
        self.assertTrue(session.cursor_shown())
        self.assertEqual(session.exit_status(), 0)
        self.assertEqual(session.terminal_modes(), {"echo", "icanon"})
        with open(os.path.join(session.folder, "bookmark.dat"), "rb") as saved:
            self.assertEqual(saved.read(), bytes([NODE_OF_CAUSEWAY] + [EMPTY_SLOT] * 11))
        with open(os.path.join(session.folder, "reed.cfg"), "rb") as saved:
            self.assertEqual(saved.read(), SAVED_COLOURS)

        # The next run, in the same folder.
        self.start_reader(session)
        self.down(session, START, 0, BLINKING_GREY_DOOR)
        self.down(session, START, 1, BLINKING_GREY_DOOR)
        session.keys("B")
        rows = self.wait_for_question(session, LOAD_BOOKMARKS)
        self.assertEqual(text_at(rows, 10, 16, 60).strip(), "", "no list before the answer")
        session.keys("y")
        rows = session.wait_for_styled(
            lambda rows: shows_in(rows, 10, 16, CAUSEWAY.title, LIST_LINE),
            "the saved bookmark on row 10")
        self.assertEqual(text_at(rows, 8, 16, 60).strip(), "", "the question is cleared")
        self.assertEqual(text_at(rows, 11, 16, 60).strip(), "", "one bookmark only")
        session.keys("J")
        session.wait_for_styled(
            lambda rows: (shows_in(rows, 8, 20, "Select with ↓ arrow, press Enter to jump.",
                                   QUESTION)
                          and text_at(rows, 10, 13, 1) == "♦"),
            "the jump selection on row 10")
        session.keys("Enter")
        self.wait_for_page(session, CAUSEWAY)
        self.down(session, CAUSEWAY, 0, BLINKING_GREY_DOOR)
        session.keys("PPage")  # the jump made the causeway the page being read
        self.wait_for_page(session, START)

    def test_a_declined_quit_returns_to_the_page_and_the_next_q_asks_again(self):
        for name, with_bookmark, with_colour, questions in DECLINED_QUITS:
            with self.subTest(case=name):
                session = self.open_start_page()
                self.enter_door(session, START, 0, CAUSEWAY)
                if with_bookmark:
                    self.set_bookmark(session, CAUSEWAY)
                if with_colour:
                    self.make_door_blinking_grey(session, CAUSEWAY)
                door = BLINKING_GREY_DOOR if with_colour else DOOR
                page = session.look()
                self.down(session, CAUSEWAY, 0, door)

                session.keys("Q")
                for question in questions[:-1]:
                    self.answer(session, question, "n")
                self.answer(session, REALLY_QUIT, "n")
                self.wait_for_the_same_screen(session, page,
                                              "the causeway page without highlighting")
                self.down(session, CAUSEWAY, 0, door)

                session.keys("q")
                for question in questions[:-1]:
                    self.answer(session, question, "N")
                self.answer(session, REALLY_QUIT, "Y")
                session.wait_for_prompt()
                self.assertEqual(session.exit_status(), 0)
                self.assertEqual(sorted(os.listdir(session.folder)), ["marshlnd.htx"],
                                 "nothing saved when every offer is declined")
                session.close()



class Pointer(ReaderSession):
    """Clicks, sent as the terminal reports them: the title, the doors and the page's ground."""

    def test_a_click_begins_goes_through_a_door_and_elsewhere_shows_and_conceals(self):
        session = self.session()
        session.type_line(FENMOOR)
        session.wait_for_text("Enter ... Begin")
        self.assertTrue(session.pointer_reported())
        session.click(12, 40)
        self.wait_for_page(session, START)
        start_page = session.look()

        session.click(5, 10)  # the ground of the page: the doors shown, the first selected
        self.wait_for_page(session, START, selected(START, 0))
        session.click(20, 5)  # again: concealed
        self.wait_for_page(session, START)
        self.wait_for_the_same_screen(session, start_page, "the start page as first shown")

        wings = START.doors[1]
        session.click(wings.row, wings.column + len(wings.word) - 1)  # its last letter
        self.wait_for_page(session, WINGS)
        session.keys("PPage")
        self.wait_for_page(session, START)
        road = START.doors[0]
        session.click(road.row, road.column)  # plain doors are doors too
        self.wait_for_page(session, CAUSEWAY)

    def test_reporting_is_given_back_after_a_quit_and_after_ctrl_c(self):
        for name, keys in (("quit", ["q", "y"]), ("ctrl_c", ["C-c"])):
            with self.subTest(way_out=name):
                session = self.open_start_page()
                self.assertTrue(session.pointer_reported())
                for key in keys:
                    session.keys(key)
                session.wait_for_prompt()
                self.assertFalse(session.pointer_reported())
                session.close()

    def test_no_pointer_leaves_the_terminals_pointer_alone(self):
        for name, command in (("option", f"{FENMOOR} --no-pointer"),
                              ("environment", f"FENMOOR_POINTER=0 {FENMOOR}")):
            with self.subTest(way=name):
                session = self.session()
                session.type_line(command)
                session.wait_for_text("Enter ... Begin")
                self.assertFalse(session.pointer_reported())
                session.keys("Enter")
                self.wait_for_page(session, START)
                session.close()

def set_up(paths, tmux):
    global FENMOOR, STORY, TMUX
    (FENMOOR, STORY), TMUX = paths, tmux


if __name__ == "__main__":
    tmux_screen.run_script(__doc__, 2, set_up)
