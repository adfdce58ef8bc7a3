"""The layer check on small source trees: each rule once kept and once broken."""

import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_layers  # noqa: E402

# A tree that keeps every rule: one file in each layer, each including what it may.
CLEAN = {
    "src/seam/pc.hpp": "#include <cstdint>\n",
    "src/state/reader.hpp": '#include <array>\n#include "seam/pc.hpp"\n',
    "src/screen/video.hpp": '#include "state/reader.hpp"\n',
    "src/page/show_page.hpp": '#include "screen/video.hpp"\n',
    "src/screen/save_file.hpp": '#include "state/reader.hpp"\n',
    "src/reader/startup.hpp": '#include "state/reader.hpp"\n',
    "src/aids/colour_file.hpp": '#include "page/show_page.hpp"\n#include "screen/save_file.hpp"\n',
    "src/reader/startup.cpp": '#include "reader/startup.hpp"\n#include "aids/colour_file.hpp"\n',
    "src/platform/emulated_pc.hpp": '#include "seam/pc.hpp"\n',
    "src/platform/dos_files.cpp": "#include <unistd.h>\n#include <sys/stat.h>\n",
    "src/platform/terminal/main.cpp": (
        '#include <curses.h>\n#include "platform/emulated_pc.hpp"\n#include "reader/startup.hpp"\n'
    ),
    "src/platform/terminal/cell_style.hpp": '#include "platform/terminal/glyphs.hpp"\n',
    "src/platform/terminal/glyphs.hpp": "#include <cstdint>\n",
    "src/platform/web/web_pc.cpp": (
        '#include "platform/emulated_pc.hpp"\n#include "reader/startup.hpp"\n#include "seam/pc.hpp"\n'
    ),
    "tests/platform/terminal/key_test.cpp": "#include <curses.h>\n",
    "bench/platform/terminal/bytes_bench.cpp": "#include <pty.h>\n#include <unistd.h>\n",
    "bench/reader_bench.cpp": '#include <fstream>\n#include "page/show_page.hpp"\n',
    "tests/reader/startup_test.cpp": '#include <gtest/gtest.h>\n#include "support/keys.hpp"\n',
    "tools/storyc/main.cpp": '#include <filesystem>\n#include "work.hpp"\n',
}

# One include that breaks a rule, with the file it is added to.
BROKEN = {
    "core includes the machine": ("src/reader/startup.cpp", '#include "platform/emulated_pc.hpp"'),
    "state includes a layer above it": ("src/state/reader.hpp", '#include "screen/video.hpp"'),
    "seam includes the state": ("src/seam/pc.hpp", '#include "state/reader.hpp"'),
    "screen includes the page": ("src/screen/video.hpp", '#include "page/show_page.hpp"'),
    "aids include the reader": ("src/aids/colour_file.hpp", '#include "reader/startup.hpp"'),
    "a front end includes another front end": (
        "src/platform/web/web_pc.cpp", '#include "platform/terminal/cell_style.hpp"'),
    "the machine includes a front end": (
        "src/platform/emulated_pc.hpp", '#include "platform/terminal/cell_style.hpp"'),
    "core includes a POSIX header": ("src/screen/video.hpp", "#include <unistd.h>"),
    "core includes a library header": ("src/page/show_page.hpp", "#include <gtest/gtest.h>"),
    "the machine includes the core": ("src/platform/emulated_pc.hpp", '#include "reader/startup.hpp"'),
    "an include names no file": ("src/reader/startup.cpp", '#include "reader/gone.hpp"'),
    "a test outside the platform's includes curses": (
        "tests/reader/startup_test.cpp", "#include <curses.h>"),
    "a tool includes a POSIX header": ("tools/storyc/main.cpp", "#include <unistd.h>"),
    "a benchmark outside the platform's includes a POSIX header": (
        "bench/reader_bench.cpp", "#include <unistd.h>"),
}


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class IncludeLayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)
        write_tree(self.root, CLEAN)

    def tearDown(self):
        self.folder.cleanup()

    def test_a_tree_that_keeps_the_layers_passes(self):
        self.assertEqual(include_layers.check(self.root), [])

    def test_each_broken_rule_is_named_with_its_file_and_line(self):
        for rule, (name, line) in BROKEN.items():
            with self.subTest(rule):
                write_tree(self.root, CLEAN)
                path = self.root / name
                lines = CLEAN[name].count("\n")
                path.write_text(CLEAN[name] + line + "\n", encoding="utf-8")
                problems = include_layers.check(self.root)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f"{name}:{lines + 1}: "), problems[0])


if __name__ == "__main__":
    unittest.main()
