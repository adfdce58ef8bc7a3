"""The README that comes with Fenmoor keeps the help pages' promises: help page 1 sends the reader
to it for where the work is kept and how to take part, help page 3 for more about the work and
where faults go (tests/web/readme.test.mjs shows the web edition's own copy). And the pictures it
shows are there.

Usage: readme_test.py SOURCE_ROOT [unittest arguments]"""

import os
import re
import sys
import unittest

ROOT = None


def read(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as file:
        return file.read()


def help_text(number):
    """The characters of a help page's drawing, its lines joined into one text."""
    page = read("data", "screens", f"help{number}.txt")
    drawing = page.split("\nchars:\n")[1].split("\nattrs:\n")[0]
    return " ".join(" ".join(line.strip("░ ") for line in drawing.splitlines()).split())


class Readme(unittest.TestCase):
    def setUp(self):
        self.readme = read("README.md")
        self.headings = re.findall(r"^## (.+)$", self.readme, re.M)

    def test_it_tells_where_the_work_is_kept_and_how_to_take_part(self):
        self.assertIn("see the README that comes with Fenmoor (on the web, the README link beside "
                      "this screen): it tells where the work is kept, and where faults and wishes "
                      "go.", help_text(1))
        self.assertIn("Where the work is kept and how to take part", self.headings)
        section = self.readme.split("## Where the work is kept and how to take part\n")[1]
        for part in ("/usr/share/doc/fenmoor/", "README.txt", "where you had your copy from",
                     "data/README.md"):
            self.assertIn(part, section)

    def test_it_has_more_about_the_work_and_its_issue_tracker(self):
        self.assertIn("More about the work and the project is in the README that comes with "
                      "Fenmoor, which says where faults and thanks are welcome.", help_text(3))
        self.assertIn("Reading", self.headings)

    def test_the_pictures_it_shows_are_there(self):
        pictures = re.findall(r"^!\[[^\]]+\]\(([^)]+)\)$", self.readme, re.M)
        self.assertEqual(pictures, ["doc/title.svg", "doc/page.svg"])
        for picture in pictures:
            self.assertTrue(os.path.isfile(os.path.join(ROOT, picture)), picture)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ROOT = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
