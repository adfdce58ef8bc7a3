#!/usr/bin/env python3
"""Count an author's habits over the work's pages: an aid for revising, not a test.

Each habit is a pattern searched in the page bodies with line breaks and door braces taken out,
so a phrase broken over two rows still counts. `--pages` also lists the pages each habit is on.

    tools/author_habits.py [--data DIR] [--pages]
"""

import argparse
import pathlib
import re
import sys

HABITS = [
    ("the way you / the way a", r"\bthe way (you|a|an)\b"),
    ("like a / like the", r"\blike (a|an|the)\b"),
    ("as if / as though", r"\bas (if|though)\b"),
    ("a loaf", r"\bloa(f|ves)\b"),
    ("dogs", r"\bdogs?\b"),
    ("churches", r"\bchurch(es)?\b"),
    ("old men", r"\bold (man|men)\b"),
    ("lie down / lying down", r"\b(lie|lies|lying|lay|laid) (down|them down|it down)\b"),
    ("X, then Y, then Z", r", then [^.;:!?]{1,60}, then\b"),
    ("Not X. Not Y.", r"\bNot [^.!?]{1,50}[.!?] +Not\b"),
    ("nobody / no one", r"\b(nobody|no one|no-one)\b"),
    ("forty years", r"\bforty (years?|winters?)\b"),
    ("ten thousand", r"\bten thousand\b"),
    ("does not fall, it arrives", r"\b(does not|doesn't) fall\b"),
    ("the fen waits / forgives", r"\bfen\b[^.!?]{0,40}\b(waits?|waiting|forgives?|forgiving|keeps)\b"),
    ("a lit lamp or window", r"\b(lamp|lit window|window lit|lighted window)\b"),
]

TITLE_HABITS = [
    ("titles: The Night the", r"^The Night the\b"),
    ("titles: Where the", r"^Where the\b"),
    ("titles: lie down / lying down", r"\b(Lie|Lies|Lying|Lay) Down\b"),
]


def read_page(path):
    text = path.read_text(encoding="utf-8")
    header, _, body = text.partition("\n----\n")
    title = ""
    for line in header.splitlines():
        if line.startswith("title:"):
            title = line[len("title:"):].strip()
    flat = re.sub(r"\s+", " ", body.replace("{", "").replace("}", ""))
    return title, flat


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = pathlib.Path(__file__).resolve().parent.parent / "data"
    parser.add_argument("--data", type=pathlib.Path, default=here)
    parser.add_argument("--pages", action="store_true", help="list the pages of each habit")
    args = parser.parse_args()

    pages = sorted((args.data / "pages").glob("*.txt"))
    if not pages:
        sys.exit(f"no pages in {args.data / 'pages'}")
    read = {page.stem: read_page(page) for page in pages}

    def report(name, counts):
        total = sum(counts.values())
        print(f"{total:4}  {name}")
        if args.pages and counts:
            listed = ", ".join(f"{stem} {n}" if n > 1 else stem for stem, n in sorted(counts.items()))
            print(f"        {listed}")

    for name, pattern in HABITS:
        found = re.compile(pattern, re.IGNORECASE)
        counts = {stem: len(found.findall(body)) for stem, (_, body) in read.items()}
        report(name, {stem: n for stem, n in counts.items() if n})
    for name, pattern in TITLE_HABITS:
        found = re.compile(pattern)
        report(name, {stem: 1 for stem, (title, _) in read.items() if found.search(title)})


if __name__ == "__main__":
    main()
