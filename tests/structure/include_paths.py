"""Checks that the build itself keeps the layers: a source compiled with its real target's
command line (from the build's compile_commands.json) cannot include a header of a layer above
it or of another front end, and can include those of the layers below it.

Each case compiles, with -fsyntax-only, a small file that includes one header and then the real
source file. A case that must fail passes only when the compiler says that very header was not
found; a case that must compile shows that the command line and the source are sound, so the
failures are the include path's doing and nothing else's.

Usage: include_paths.py SOURCE_ROOT BUILD_FOLDER"""

import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

# (source under src/, header it includes, whether that compiles)
CASES = [
    ("screen/video.cpp", "aids/maps.hpp", False),
    ("screen/video.cpp", "page/show_page.hpp", False),
    ("screen/video.cpp", "state/reader.hpp", True),
    ("screen/save_file.cpp", "aids/bookmark_file.hpp", False),
    ("page/page_decoder.cpp", "screen/video.hpp", False),
    ("page/page_decoder.cpp", "state/page_text.hpp", True),
    ("page/show_page.cpp", "aids/maps.hpp", False),
    ("page/show_page.cpp", "screen/video.hpp", True),
    ("aids/maps.cpp", "reader/reading_loop.hpp", False),
    ("aids/maps.cpp", "screen/yes_no_question.hpp", True),
    ("aids/maps.cpp", "page/show_page.hpp", True),
    ("reader/startup.cpp", "platform/emulated_pc.hpp", False),
    ("reader/startup.cpp", "aids/maps.hpp", True),
    ("platform/emulated_pc.cpp", "reader/startup.hpp", False),
    ("platform/emulated_pc.cpp", "platform/headless/headless_pc.hpp", False),
    ("platform/emulated_pc.cpp", "platform/cp437.hpp", True),
    ("platform/web/web_pc.cpp", "platform/terminal/cell_style.hpp", False),
    ("platform/web/web_keys.cpp", "platform/headless/headless_pc.hpp", False),
    ("platform/web/web_pc.cpp", "platform/web/web_keys.hpp", True),
    ("platform/terminal/terminal_pc.cpp", "platform/web/web_pc.hpp", False),
    ("platform/terminal/main.cpp", "platform/headless/headless_pc.hpp", False),
    ("platform/terminal/main.cpp", "platform/terminal/cell_style.hpp", True),
    ("platform/terminal/main.cpp", "reader/reading_loop.hpp", True),
    ("platform/terminal/main.cpp", "platform/emulated_pc.hpp", True),
    ("platform/headless/headless_pc.cpp", "platform/terminal/cell_style.hpp", False),
    ("platform/headless/headless_pc.cpp", "platform/dos_files.hpp", True),
]

# Options of the real command line that name its output; the check writes none.
WITH_VALUE = {"-o", "-MT", "-MF", "-MQ"}
ALONE = {"-c", "-MD", "-MMD"}


def syntax_only(entry, source, probe):
    """The real command line for `source`, made to check `probe` instead and write nothing."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in WITH_VALUE:
            skip = True
        elif word in ALONE or pathlib.Path(entry["directory"], word).resolve() == source:
            continue
        else:
            command.append(word)
    # A quoted include looks first beside the file that holds it: beside the real source.
    return command + ["-iquote", str(source.parent), "-fsyntax-only", str(probe)]


def run_case(entries, src, scratch, index, case):
    name, header, compiles = case
    source = (src / name).resolve()
    label = f'"{header}" in src/{name}'
    if not (src / header).is_file():
        return f"{label}: src/{header} does not exist, so the case shows nothing"
    entry = entries.get(source)
    if entry is None:
        return f"{label}: src/{name} is not compiled in this build"
    probe = scratch / f"probe_{index}.cpp"
    probe.write_text(f'#include "{header}"\n#include "{source}"\n', encoding="utf-8")
    result = subprocess.run(syntax_only(entry, source, probe), cwd=entry["directory"],
                            capture_output=True, text=True)
    if compiles:
        if result.returncode != 0:
            return f"{label} should compile:\n{result.stderr}"
        return None
    not_found = header in result.stderr and (
        "No such file or directory" in result.stderr or "file not found" in result.stderr)
    if result.returncode == 0:
        return f"{label} compiled: the include path lets it through"
    if not not_found:
        return f"{label} failed, but not for want of the header:\n{result.stderr}"
    return None


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src = pathlib.Path(argv[1]).resolve() / "src"
    commands = pathlib.Path(argv[2]) / "compile_commands.json"
    entries = {}
    for entry in json.loads(commands.read_text(encoding="utf-8")):
        entries.setdefault(pathlib.Path(entry["directory"], entry["file"]).resolve(), entry)
    with tempfile.TemporaryDirectory() as folder:
        scratch = pathlib.Path(folder)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            problems = [p for p in pool.map(lambda c: run_case(entries, src, scratch, *c),
                                            enumerate(CASES)) if p]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
