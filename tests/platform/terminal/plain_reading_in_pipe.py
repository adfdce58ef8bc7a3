"""Plain reading, build/fenmoor --plain, driven through pipes: a walk through the whole tree whose
every page is compared with the page as the story compiler decodes it (every word read, but a
heading that repeats the title; no line of drawing marks read out), the same walk in an ASCII
locale, the end of the input, and a missing story file.

Usage: plain_reading_in_pipe.py PATH_TO_FENMOOR PATH_TO_STORYC PATH_TO_MARSHLND_HTX DATA_FOLDER
                                [unittest arguments]"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

FENMOOR = STORYC = STORY = DATA = None
END_SIGN = "≡"
DRAWING = "(a drawing)"
MARKS = "',\"-"
TREE_LINE = re.compile(r"^\s*(\d+)( +)(?:\{([^}]*)\} )?(.*?)  \[[^\]]*, (\d+) doors?\]$")


def node_total():
    """The number of pages the work's shape fixes (src/state/work_shape.hpp)."""
    with open(os.path.join(DATA, "..", "src", "state", "work_shape.hpp"), encoding="utf-8") as shape:
        return int(re.search(r"inline constexpr int node_total = (\d+);", shape.read()).group(1))


class Node:
    def __init__(self, number, word, title, door_count, parent):
        self.number, self.word, self.title = number, word, title
        self.door_count, self.parent = door_count, parent
        self.children = []


def tree():
    """Every node of the work, by number, as `storyc tree` prints the tree."""
    output = subprocess.run([STORYC, "tree", "--data", DATA], capture_output=True, text=True, check=True).stdout
    nodes, path = {}, []
    for line in output.splitlines():
        match = TREE_LINE.match(line)
        if not match:
            raise AssertionError(f"storyc tree printed {line!r}")
        number, spaces, word, title, door_count = match.groups()
        depth = (len(spaces) - 1) // 2
        del path[depth:]
        node = Node(int(number), word, title, int(door_count), path[-1] if path else None)
        if node.parent is not None:
            node.parent.children.append(node)
        nodes[node.number] = node
        path.append(node)
    return nodes


def decoded_page(number):
    """Page `number` as `storyc show` decodes it: its 25 rows of 80 characters."""
    output = subprocess.run([STORYC, "show", "--data", DATA, STORY, str(number)], capture_output=True,
                            text=True, check=True).stdout
    return [line[1:-1] for line in output.splitlines() if line.startswith("|")]


def letters(text):
    return re.sub(r"[^a-z0-9]", "", text.lower())


def reads_as_the_page(lines, rows, title):
    """What is wrong with `lines` as the plain reading of a page decoded as `rows`, or None: the
    page's letters and digits must all be read, in order, but for one heading that repeats the
    start of the title; no line may be made of marks alone; a drawing is described once."""
    if rows[0].startswith(END_SIGN):
        rows = [" " + rows[0][1:]] + rows[1:]
    descriptions = lines.count(DRAWING)
    if descriptions > 1:
        return f"the drawing described {descriptions} times"
    for line in lines:
        if line.strip() and not letters(line):
            return f"a line of marks alone: {line!r}"
    read = letters(" ".join(line for line in lines if line != DRAWING))
    page = letters(" ".join(rows))
    if read == page:
        return None
    left_out = len(page) - len(read)
    for at in range(len(read) + 1):
        if (left_out > 0 and page[:at] == read[:at] and page[at + left_out:] == read[at:]
                and letters(title).startswith(page[at:at + left_out])):
            return None
    return f"the words differ: {read!r} against {page!r}"


def walk(node):
    """The commands that go through every door below `node` and back, and the nodes shown on the
    way, `node` itself first."""
    commands, shown = [], [node.number]
    for door, child in enumerate(node.children, start=1):
        below_commands, below_shown = walk(child)
        commands += [str(door)] + below_commands + ["b"]
        shown += below_shown + [node.number]
    return commands, shown


def read_plain(commands, folder, locale="C.UTF-8"):
    environment = dict(os.environ, LC_ALL=locale, LANG=locale)
    return subprocess.run([FENMOOR, "--plain"], input="".join(c + "\n" for c in commands).encode(),
                          capture_output=True, cwd=folder, env=environment, timeout=60)


def page_blocks(lines, titles):
    """The pages in the plain output, in order: (title, text lines, door lines or None at the end
    of a branch)."""
    blocks, at = [], 0
    while at < len(lines):
        if lines[at] in titles and at > 0 and lines[at - 1] == "" and lines[at + 1] == "":
            title, at = lines[at], at + 2
            text = []
            while lines[at + 1] not in ("Doors:", "The branch ends here."):
                text.append(lines[at])
                at += 1
            assert lines[at] == "", f"no blank line before the doors of {title!r}"
            doors = None
            at += 1
            if lines[at] == "Doors:":
                doors = []
                while at + 1 < len(lines) and re.match(r"^\d+ ", lines[at + 1]):
                    doors.append(lines[at + 1])
                    at += 1
            blocks.append((title, text, doors))
        at += 1
    return blocks


class Plain_reading(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="fenmoor-plain-")
        shutil.copy(STORY, os.path.join(cls.folder, "marshlnd.htx"))
        cls.nodes = tree()
        cls.commands, cls.shown = walk(cls.nodes[0])
        cls.result = read_plain(cls.commands, cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_walk_shows_every_page_as_decoded_with_its_doors(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertEqual(self.result.stderr, b"")
        self.assertEqual(len(self.nodes), node_total())
        self.assertEqual(set(self.shown), set(self.nodes))
        lines = self.result.stdout.decode("utf-8").split("\n")
        titles = {node.title for node in self.nodes.values()}
        blocks = page_blocks(lines, titles)
        self.assertEqual([title for title, _, _ in blocks],
                         [self.nodes[number].title for number in self.shown])
        checked = set()
        for number, (title, text, doors) in zip(self.shown, blocks):
            if number in checked:
                continue
            checked.add(number)
            node = self.nodes[number]
            with self.subTest(page=number, title=title):
                self.assertIsNone(reads_as_the_page(text, decoded_page(number), title))
                if node.door_count == 0:
                    self.assertIsNone(doors)
                else:
                    self.assertEqual(doors, [f"{door} {child.word.strip(MARKS)}" for door, child
                                             in enumerate(node.children, start=1)])
        self.assertEqual(len(checked), node_total())

    def test_an_ascii_locale_gets_the_same_walk_in_ascii(self):
        ascii_result = read_plain(self.commands, self.folder, locale="C")
        self.assertEqual(ascii_result.returncode, 0)
        self.assertTrue(all(byte < 0x80 for byte in ascii_result.stdout))
        unicode_lines = self.result.stdout.decode("utf-8").split("\n")
        ascii_lines = ascii_result.stdout.decode("ascii").split("\n")
        self.assertEqual(len(ascii_lines), len(unicode_lines))
        accented = 0
        for ascii_line, unicode_line in zip(ascii_lines, unicode_lines):
            self.assertEqual(len(ascii_line), len(unicode_line), unicode_line)
            for shown, character in zip(ascii_line, unicode_line):
                if character.isascii():
                    self.assertEqual(shown, character, unicode_line)
                else:  # an accented letter as its plain one
                    accented += 1
                    self.assertTrue(shown.isalpha(), unicode_line)
        self.assertGreater(accented, 0, "the work has accented letters")

    def test_it_ends_cleanly_at_the_end_of_input_and_at_q(self):
        for commands in (["1", "1"], ["1", "q", "2"]):
            with self.subTest(commands=commands):
                result = read_plain(commands, self.folder)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                text = result.stdout.decode("utf-8")
                self.assertNotIn("> ", text)  # no prompt where no person types
                titles = {node.title for node in self.nodes.values()}
                shown = [title for title, _, _ in page_blocks(text.split("\n"), titles)]
                first = self.nodes[0].children[0]
                self.assertEqual(shown, [self.nodes[0].title, first.title, first.children[0].title]
                                 if commands[-1] == "1" else [self.nodes[0].title, first.title])

    def test_output_that_cannot_be_written_ends_with_status_1_and_says_why(self):
        cases = [
            # (name, how standard output is given, what standard error says)
            ("full disk", "full", "No space left on device"),
            ("closed pipe", "closed pipe", "Broken pipe"),
        ]
        for name, output, why in cases:
            with self.subTest(name):
                if output == "full":
                    with open("/dev/full", "wb") as full:
                        result = subprocess.run([FENMOOR, "--plain"], cwd=self.folder,
                                                input=b"1\n", stdout=full,
                                                stderr=subprocess.PIPE, timeout=60)
                    status, error = result.returncode, result.stderr
                else:
                    reading, writing = os.pipe()
                    os.close(reading)  # no one will read
                    process = subprocess.Popen([FENMOOR, "--plain"], cwd=self.folder,
                                               stdin=subprocess.PIPE, stdout=writing,
                                               stderr=subprocess.PIPE)
                    os.close(writing)
                    _, error = process.communicate(b"1\n", timeout=60)
                    status = process.returncode
                self.assertEqual(status, 1)
                self.assertEqual(error.decode(), f"fenmoor: cannot write the reading: {why}\n")

    def test_bookmarks_are_kept_in_the_bookmark_file_and_read_back_by_a_later_run(self):
        with tempfile.TemporaryDirectory(prefix="fenmoor-bookmarks-") as folder:
            shutil.copy(STORY, os.path.join(folder, "marshlnd.htx"))
            first = self.nodes[0].children[0]
            result = read_plain(["1", "s", "h", "s"], folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn(f"Kept as bookmark 1: {first.title}.", result.stdout.decode("utf-8"))
            with open(os.path.join(folder, "bookmark.dat"), "rb") as saved:
                self.assertEqual(saved.read(), bytes([first.number, 0]) + b"m" * 10)
            later = read_plain(["l", "j 1"], folder).stdout.decode("utf-8")
            self.assertIn(f"Bookmarks:\n1 {first.title}\n2 {self.nodes[0].title}\n", later)
            titles = {node.title for node in self.nodes.values()}
            self.assertEqual([title for title, _, _ in page_blocks(later.split("\n"), titles)],
                             [self.nodes[0].title, first.title])

    def test_a_failed_save_is_told_and_the_next_line_is_still_a_command(self):
        with tempfile.TemporaryDirectory(prefix="fenmoor-unsaved-") as folder:
            shutil.copy(STORY, os.path.join(folder, "marshlnd.htx"))
            os.mkdir(os.path.join(folder, "bookmark.dat"))  # neither read nor replaced
            result = read_plain(["s", "l"], folder)
            self.assertEqual(result.returncode, 6, "the status of a quit after a failed save")
            text = result.stdout.decode("utf-8")
            report = "Error opening BOOKMARK.DAT.  Press any key to continue.\n"
            self.assertEqual(text.count(report), 2, "the load and the save, each told")
            self.assertIn("for this reading, but not saved", text)
            self.assertIn(f"Bookmarks:\n1 {self.nodes[0].title}\n", text, "l was not eaten")
            # It could not be read, so it was to be kept as bookmark.bak first, and cannot be.
            self.assertEqual(result.stderr.decode(),
                             "fenmoor: bookmark.dat was not saved: it could not be kept as "
                             "bookmark.bak first: it is not a regular file\n")

    def test_a_missing_story_file_gets_the_readers_message_then_the_hint(self):
        with tempfile.TemporaryDirectory(prefix="fenmoor-empty-") as empty:
            result = read_plain(["1"], empty)
            self.assertEqual(result.stdout, b"\nError opening MARSHLND.HTX\n")
            hint = result.stderr.decode("utf-8")
            self.assertEqual(hint.count("\n"), 2)
            self.assertTrue(hint.startswith(f"fenmoor: marshlnd.htx was looked for in "
                                            f"{os.path.realpath(empty)}.\n"), hint)
            self.assertIn("./play", hint)
            self.assertIn("fenmoor once installed", hint)
            self.assertLessEqual(len(hint.splitlines()[1]), 80)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    FENMOOR, STORYC, STORY, DATA = (os.path.abspath(path) for path in sys.argv[1:5])
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
