"""Checks that every text of the source tree that tells how many pages the work has (the README,
the man page, the help screen, the package's description, the web page, the command line's help)
says what the work's shape fixes in src/state/work_shape.hpp.

Usage: work_figures.py SOURCE_ROOT
Prints each text that says otherwise, as FILE:LINE: ..., and exits 1 when there is one."""

import os
import pathlib
import re
import sys

SKIPPED = {".git", "node_modules", "__pycache__"}
PAGES = re.compile(r"\b(\d+) pages\b")


def figure(root, name):
    text = (root / "src" / "state" / "work_shape.hpp").read_text(encoding="utf-8")
    return int(re.search(rf"inline constexpr int {name} = (\d+);", text).group(1))


def texts(root):
    for folder, folders, files in os.walk(root):
        folders[:] = [f for f in folders if f not in SKIPPED and not f.startswith("build")]
        for name in files:
            path = pathlib.Path(folder, name)
            try:
                yield path, path.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue  # not a text


def check(root):
    pages = figure(root, "node_total")
    problems, found = [], 0
    for path, text in texts(root):
        for number, line in enumerate(text.splitlines(), start=1):
            for match in PAGES.finditer(line):
                found += 1
                if int(match.group(1)) != pages:
                    problems.append(f"{path.relative_to(root)}:{number}: says {match.group(0)}; "
                                    f"the work has {pages}")
    if found == 0:
        problems.append("no text names the number of pages: the check found nothing to check")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(pathlib.Path(argv[1]).resolve())
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
