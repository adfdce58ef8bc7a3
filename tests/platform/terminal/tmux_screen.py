"""A real terminal for the end-to-end checks: a private tmux server, one detached session of a
chosen size per check, keys sent with send-keys and the screen read back with capture-pane."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROMPT = "fm-prompt$ "
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b[()][0-9A-Za-z]|[\x0e\x0f]")


def tmux_available():
    return shutil.which("tmux") is not None


def terminal_type():
    """A terminal type with 256 colours that this machine's terminfo knows."""
    for name in ("tmux-256color", "screen-256color", "xterm-256color"):
        if subprocess.run(["infocmp", name], capture_output=True).returncode == 0:
            return name
    return "screen-256color"


class Cell:
    def __init__(self, char, fg, bg, bold, underline, blink, reverse):
        self.char = char
        self.fg = fg  # None for the terminal's own
        self.bg = bg
        self.bold = bold
        self.underline = underline
        self.blink = blink
        self.reverse = reverse

    def seen(self):
        """What the eye sees of the cell: a blank shows its background only, so its
        foreground, bold and blink are left out."""
        if self.char == " " and not self.underline and not self.reverse:
            return (" ", None, self.bg, False, False, False, False)
        return (self.char, self.fg, self.bg, self.bold, self.underline, self.blink, self.reverse)

    def __repr__(self):
        flags = "".join(f for f, on in (("B", self.bold), ("U", self.underline),
                                        ("K", self.blink), ("R", self.reverse)) if on)
        return f"Cell({self.char!r} fg={self.fg} bg={self.bg} {flags})"


def parse_styled_screen(text):
    """The cells of each line of `capture-pane -e` output, with their colours and flags. The
    output sets a style only where it changes, so a line starts in the style the one before it
    ended in."""
    state = dict(fg=None, bg=None, bold=False, underline=False, blink=False, reverse=False)
    rows = []
    for line in OTHER_ESCAPE.sub("", text).split("\n"):
        cells = []
        at = 0
        while at < len(line):
            match = SGR.match(line, at)
            if match:
                apply_sgr(state, match.group(1))
                at = match.end()
                continue
            cells.append(Cell(line[at], **state))
            at += 1
        rows.append(cells)
    return rows


def apply_sgr(state, parameters):
    codes = [int(code) if code else 0 for code in re.split("[;:]", parameters)] or [0]
    index = 0
    while index < len(codes):
        code = codes[index]
        if code == 0:
            state.update(fg=None, bg=None, bold=False, underline=False, blink=False, reverse=False)
        elif code == 1:
            state["bold"] = True
        elif code == 4:
            state["underline"] = True
        elif code == 5:
            state["blink"] = True
        elif code == 7:
            state["reverse"] = True
        elif code == 22:
            state["bold"] = False
        elif code == 24:
            state["underline"] = False
        elif code == 25:
            state["blink"] = False
        elif code == 27:
            state["reverse"] = False
        elif 30 <= code <= 37:
            state["fg"] = code - 30
        elif code == 39:
            state["fg"] = None
        elif 40 <= code <= 47:
            state["bg"] = code - 40
        elif code == 49:
            state["bg"] = None
        elif 90 <= code <= 97:
            state["fg"] = code - 90 + 8
        elif 100 <= code <= 107:
            state["bg"] = code - 100 + 8
        elif code in (38, 48) and index + 2 < len(codes) and codes[index + 1] == 5:
            state["fg" if code == 38 else "bg"] = codes[index + 2]
            index += 2
        index += 1


class Tmux:
    """One private tmux server; every session it starts runs a plain bash in its own folder."""

    def __init__(self):
        self.socket = f"fenmoor-e2e-{os.getpid()}"
        self.folder = tempfile.mkdtemp(prefix="fenmoor-e2e-")
        self.config = os.path.join(self.folder, "tmux.conf")
        with open(self.config, "w") as config:
            config.write(f'set -g default-terminal "{terminal_type()}"\n')
            config.write("set -g escape-time 0\n")
            config.write("set -g history-limit 0\n")
        # The shell's own line editing leaves the terminal's paste marks alone, so that the
        # checks see whether the program put them back.
        self.inputrc = os.path.join(self.folder, "inputrc")
        with open(self.inputrc, "w") as inputrc:
            inputrc.write("set enable-bracketed-paste off\n")
        self.sessions = 0
        # The server ends with its last session; one that lives as long as the checks keeps a
        # new session from racing with that ending.
        self.run("new-session", "-d", "-s", "keeper", "exec sleep 86400")

    def run(self, *arguments, check=True):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", self.config, *arguments],
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout

    def close(self):
        self.run("kill-server", check=False)
        shutil.rmtree(self.folder, ignore_errors=True)

    def session(self, width, height, environment=None):
        self.sessions += 1
        return Session(self, f"s{self.sessions}", width, height, environment or {})


class Session:
    def __init__(self, tmux, name, width, height, environment):
        self.tmux = tmux
        self.name = name
        self.folder = tempfile.mkdtemp(prefix=f"{name}-", dir=tmux.folder)
        settings = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "PS1": PROMPT, "HOME": self.folder,
                    "INPUTRC": tmux.inputrc}
        settings.update(environment)
        assignments = " ".join(f"{key}='{value}'" for key, value in settings.items())
        unset = "" if "NO_COLOR" in environment else "-u NO_COLOR "
        command = f"cd '{self.folder}' && exec env {unset}{assignments} bash --norc --noprofile"
        tmux.run("new-session", "-d", "-s", name, "-x", str(width), "-y", str(height), command)
        self.wait_for(lambda screen: PROMPT.strip() in screen, "the first prompt")

    # --- Driving it --------------------------------------------------------------------------
    def type_line(self, text):
        self.tmux.run("send-keys", "-t", self.name, "-l", text)
        self.tmux.run("send-keys", "-t", self.name, "Enter")

    def keys(self, *names):
        for name in names:
            self.tmux.run("send-keys", "-t", self.name, name)

    def send_bytes(self, hex_bytes):
        """Sends raw bytes, given in hexadecimal ("1b", "5b", "42"), as one write."""
        self.tmux.run("send-keys", "-t", self.name, "-H", *hex_bytes)

    def paste(self, text):
        """Pastes `text` as a terminal does, marked when the program asked for marks."""
        self.tmux.run("set-buffer", "-b", self.name, text)
        self.tmux.run("paste-buffer", "-p", "-d", "-b", self.name, "-t", self.name)

    def write_from_outside(self, text):
        """Writes onto the terminal as another program would, past the one running in it."""
        with open(self.value("#{pane_tty}"), "w") as terminal:
            terminal.write(text)

    def resize(self, width, height):
        self.tmux.run("resize-window", "-t", self.name, "-x", str(width), "-y", str(height))

    def close(self):
        self.tmux.run("kill-session", "-t", self.name, check=False)

    # --- Reading it ---------------------------------------------------------------------------
    def lines(self, joined=False):
        arguments = ["capture-pane", "-p", "-t", self.name] + (["-J"] if joined else [])
        return self.tmux.run(*arguments).split("\n")

    def text(self, joined=False):
        return "\n".join(self.lines(joined))

    def row(self, row):
        """Row `row`, counted from 1, padded to the window's width."""
        lines = self.lines()
        line = lines[row - 1] if row - 1 < len(lines) else ""
        return line.ljust(self.width())

    def styled_row(self, row):
        rows = self.styled_rows()
        return rows[row - 1] if row - 1 < len(rows) else []

    def styled_text(self):
        """The screen with its colours, as capture-pane -e gives it: the same characters in the
        same styles give the same capture. Trailing blanks are kept (-N): their background shows."""
        return self.tmux.run("capture-pane", "-p", "-e", "-N", "-t", self.name)

    def styled_rows(self):
        return parse_styled_screen(self.styled_text())

    def look(self):
        """The screen as the eye sees it (Cell.seen), row by row without trailing blanks in
        the terminal's own colours: two looks are equal when the screens cannot be told apart,
        however the program drew them."""
        plain = Cell(" ", None, None, False, False, False, False).seen()
        rows = []
        for cells in self.styled_rows():
            seen = [cell.seen() for cell in cells]
            while seen and seen[-1] == plain:
                seen.pop()
            rows.append(seen)
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def value(self, format_text):
        return self.tmux.run("display-message", "-p", "-t", self.name, format_text).strip()

    def width(self):
        return int(self.value("#{pane_width}"))

    def alternate_screen(self):
        return self.value("#{alternate_on}") == "1"

    def cursor_shown(self):
        return self.value("#{cursor_flag}") == "1"

    def pointer_reported(self):
        """Whether the program has asked the terminal for button presses, in either form."""
        return "1" in (self.value("#{mouse_standard_flag}"), self.value("#{mouse_sgr_flag}"))

    def click(self, row, column):
        """A press and release of the left button on the cell at `row` and `column` (from 1),
        sent as the terminal reports them in the extended form."""
        self.send_bytes(list(f"\x1b[<0;{column};{row}M\x1b[<0;{column};{row}m".encode().hex(" ")
                             .split()))

    def wait_for(self, predicate, what, timeout=10.0, joined=False):
        deadline = time.monotonic() + timeout
        while True:
            screen = self.text(joined)
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError(f"waited in vain for {what}; the screen:\n{screen}")
            time.sleep(0.05)

    def wait_for_styled(self, predicate, what, timeout=10.0):
        """Like wait_for, on the styled rows (parse_styled_screen) instead of the plain text.
        `what` is a text, or a function of the last rows seen that says what they showed."""
        deadline = time.monotonic() + timeout
        while True:
            rows = self.styled_rows()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                said = what(rows) if callable(what) else what
                raise AssertionError(f"waited in vain for {said}; the screen:\n{self.text()}")
            time.sleep(0.05)

    def wait_for_text(self, text, timeout=10.0, joined=False):
        return self.wait_for(lambda screen: text in screen, repr(text), timeout, joined)

    def wait_for_prompt(self):
        """Waits for the shell to be back: the last line with text is a bare prompt."""
        def prompt_back(screen):
            lines = [line for line in screen.split("\n") if line.strip()]
            return bool(lines) and lines[-1].rstrip() == PROMPT.rstrip()
        return self.wait_for(prompt_back, "the shell's prompt")

    def exit_status(self):
        """Asks the shell for the status of the last command."""
        self.type_line("echo \"EXIT=$?\"")
        screen = self.wait_for(lambda s: re.search(r"^EXIT=\d+", s, re.M), "the exit status")
        return int(re.findall(r"^EXIT=(\d+)", screen, re.M)[-1])

    def terminal_modes(self):
        """The echo and icanon settings of the terminal, as stty reports them."""
        self.type_line("echo STTY: $(stty -a | tr ' ;' '\\n\\n' | "
                       "grep -x -e echo -e -echo -e icanon -e -icanon)")
        screen = self.wait_for(lambda s: re.search(r"^STTY: .+", s, re.M), "stty's report")
        return set(re.findall(r"^STTY: (.*)$", screen, re.M)[-1].split())

    def pastes_marked(self):
        """Whether the terminal marks pastes (bracketed paste is on), as a plain read sees it."""
        self.type_line("IFS= read -r PASTED; printf 'PASTED=%q\\n' \"$PASTED\"")
        self.paste("probe")
        self.keys("Enter")
        screen = self.wait_for(lambda s: re.search(r"^PASTED=\S+", s, re.M), "the pasted probe")
        return re.findall(r"^PASTED=(\S+)", screen, re.M)[-1] != "probe"

    def program_pid(self, program_name):
        """The process id of `program_name` running under this session's shell, or None."""
        shell = self.value("#{pane_pid}")
        result = subprocess.run(["pgrep", "-P", shell, "-x", program_name[:15]],
                                capture_output=True, text=True)
        pids = result.stdout.split()
        return int(pids[0]) if pids else None


def run_script(usage, path_count, set_up):
    """The main of every tmux test script: takes the first `path_count` arguments as paths (made
    absolute), skips with status 77 when tmux is missing, hands the paths and one tmux server to
    `set_up`, runs the script's test cases with the remaining arguments and exits with their
    result."""
    if len(sys.argv) < 1 + path_count:
        sys.exit(usage)
    paths = [os.path.abspath(path) for path in sys.argv[1:1 + path_count]]
    if not tmux_available():
        print("tmux is not installed: skipped")
        sys.exit(77)
    tmux = Tmux()
    set_up(paths, tmux)
    try:
        program = unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[1 + path_count:],
                                exit=False, verbosity=2)
    finally:
        tmux.close()
    sys.exit(0 if program.result.wasSuccessful() else 1)
