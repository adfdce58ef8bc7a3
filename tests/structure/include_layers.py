"""Checks that the includes of the C++ sources follow the layers of the reader.

The core (src/reader, src/aids, src/page, src/screen, src/state) includes only itself, the seam
(src/seam) and the C++ standard library, each folder only from the folders below it:

    reader > aids > page > screen > state > seam

The machine (the files directly in src/platform) includes only itself and the seam; a front end
(a folder under src/platform) includes itself, the machine, the seam and the core, never another
front end. Operating-system and terminal
headers (POSIX, ncurses, the browser's toolchain) appear only under src/platform and the
platform's tests and benchmarks (tests/platform, bench/platform).

Usage: include_layers.py SOURCE_ROOT
Prints every include that breaks a rule, as FILE:LINE: ..., and exits 1 when there is one."""

import pathlib
import re
import sys

CORE = ["reader", "aids", "page", "screen", "state"]

# What each folder of src/ may include, besides itself.
BELOW = {
    "reader": {"aids", "page", "screen", "state", "seam"},
    "aids": {"page", "screen", "state", "seam"},
    "page": {"screen", "state", "seam"},
    "screen": {"state", "seam"},
    "state": {"seam"},
    "seam": set(),
}

# The C++ standard library's headers: all the core may include in angle brackets.
STANDARD = set(
    """algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
    climits cmath compare concepts cstddef cstdint cstdio cstdlib cstring ctime cwchar deque
    exception expected filesystem format fstream functional initializer_list iomanip ios iosfwd
    iostream istream iterator limits list locale map memory mutex new numbers numeric optional
    ostream queue random ranges ratio set source_location span sstream stack stdexcept
    string string_view system_error tuple type_traits typeinfo unordered_map unordered_set
    utility variant vector""".split()
)

# Headers of the operating system, the terminal and the browser's toolchain.
SYSTEM = re.compile(
    r"^(sys/.*|unistd\.h|fcntl\.h|termios\.h|signal\.h|langinfo\.h|poll\.h|pty\.h|pwd\.h|dirent\.h|"
    r"pthread\.h|dlfcn\.h|spawn\.h|curses\.h|ncurses.*|term\.h|emscripten.*)$"
)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1) == "<", match.group(2)


def unit(relative):
    """The layer a path under src/ belongs to: a folder of src/, or "platform/NAME" for the front
    end in src/platform/NAME."""
    parts = pathlib.PurePosixPath(relative).parts
    if parts[0] == "platform" and len(parts) > 2:
        return f"platform/{parts[1]}"
    return parts[0]


def folder_rules(relative):
    """The layer a file under src/ belongs to, and the layers it may include from."""
    folder = unit(relative)
    if folder.startswith("platform/"):
        return "front end", {folder, "platform", "seam", *CORE}
    if folder == "platform":
        return "platform", {"platform", "seam"}
    return folder, {folder} | BELOW.get(folder, set())


def check_source(root, path, problems):
    relative = path.relative_to(root / "src")
    folder, allowed = folder_rules(relative)
    core = folder in CORE or folder == "seam"
    for number, angled, name in includes(path):
        where = f"{path.relative_to(root)}:{number}"
        if angled:
            if core and name not in STANDARD:
                problems.append(f"{where}: <{name}> is no C++ standard header; the core reaches "
                                f"the machine only through the seam")
            elif SYSTEM.match(name) and folder != "platform" and folder != "front end":
                problems.append(f"{where}: <{name}> belongs in src/platform")
            continue
        if not (root / "src" / name).is_file():
            problems.append(f'{where}: "{name}" is not a file under src/')
        elif unit(name) not in allowed:
            problems.append(f'{where}: {folder} may not include "{name}" (it sees only '
                            f'{", ".join(sorted(allowed))})')


def check_other(root, path, problems):
    top = path.relative_to(root).parts
    of_the_platform = top[0] in ("tests", "bench") and len(top) > 1 and top[1] == "platform"
    for number, angled, name in includes(path):
        if angled and SYSTEM.match(name) and not of_the_platform:
            problems.append(f"{path.relative_to(root)}:{number}: <{name}> belongs in "
                            f"src/platform or its tests and benchmarks")


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".cpp", ".hpp") and p.is_file())


def check(root):
    problems = []
    for path in sources(root / "src"):
        check_source(root, path, problems)
    for other in ("tools", "tests", "bench", "fuzz"):
        for path in sources(root / other):
            check_other(root, path, problems)
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(pathlib.Path(argv[1]))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
