"""The screen_svg tool as the README's pictures are made with it: the start page with its doors,
a key it does not know, and the pictures committed in doc/.

Usage: screen_svg_tool_test.py PATH_TO_SCREEN_SVG PATH_TO_STORYC PATH_TO_MARSHLND_HTX SOURCE_ROOT
                               [unittest arguments]"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

SCREEN_SVG = STORYC = STORY = ROOT = None
SVG = "{http://www.w3.org/2000/svg}"
DOOR_GROUND, SELECTED_GROUND = "#aa5500", "#aa0000"  # the default door colours, 0x60 and 0x4F


def parsed(path):
    root = ElementTree.parse(path).getroot()
    assert root.tag == SVG + "svg", root.tag
    return root


class Screen_svg_tool(unittest.TestCase):
    def draw(self, *keys):
        folder = tempfile.TemporaryDirectory(prefix="fenmoor-svg-")
        self.addCleanup(folder.cleanup)
        picture = os.path.join(folder.name, "screen.svg")
        result = subprocess.run([SCREEN_SVG, STORY, picture, "A picture", *keys],
                                capture_output=True, text=True, timeout=60)
        return result, picture

    def test_the_start_page_with_its_doors_shown_and_the_first_selected(self):
        result, picture = self.draw("Enter", "ArrowDown")
        self.assertEqual(result.returncode, 0, result.stderr)
        root = parsed(picture)
        self.assertEqual((root.get("width"), root.get("height")), ("720", "400"))
        self.assertEqual(root.find(SVG + "title").text, "A picture")
        grounds = [rect.get("fill") for rect in root.iter(SVG + "rect")]
        tree = subprocess.run([STORYC, "tree", "--data", os.path.join(ROOT, "data")],
                              capture_output=True, text=True, check=True).stdout
        doors = int(re.search(r"^\s*0 .*, (\d+) doors\]$", tree, re.M).group(1))
        self.assertEqual(grounds.count(SELECTED_GROUND), 1)
        self.assertEqual(grounds.count(DOOR_GROUND), doors - 1)

    def test_a_key_it_does_not_know_is_refused(self):
        result, picture = self.draw("Enter", "sideways")
        self.assertEqual(result.returncode, 2)
        self.assertIn("no key is called sideways", result.stderr)
        self.assertFalse(os.path.exists(picture))

    def test_the_committed_pictures_are_whole_screens(self):
        for name in ("title.svg", "page.svg"):
            with self.subTest(picture=name):
                root = parsed(os.path.join(ROOT, "doc", name))
                self.assertEqual(root.get("viewBox"), "0 0 720 400")
                self.assertTrue(root.find(SVG + "title").text)
                self.assertGreater(len(list(root.iter(SVG + "text"))), 10)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    SCREEN_SVG, STORYC, STORY, ROOT = (os.path.abspath(path) for path in sys.argv[1:5])
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
