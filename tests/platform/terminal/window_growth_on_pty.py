"""The reader's first minute in a window one row short (80x24, as most terminals open): it asks
the terminal to grow (CSI 8 ; rows ; columns t) before showing the size notice. Driven on a
pseudo-terminal whose harness plays the terminal: one that honours the request (resizes the
pseudo-terminal, so the reader gets SIGWINCH and the new size) and one that ignores it.

- Honoured: the title shows without the notice, and at the quit the old size is asked for again.
- Honoured, then the user sets a size of their own: that size is left alone at the end.
- Honoured, then Ctrl-C: the old size is asked for on that way out too.
- Honoured only after the reader stopped waiting: the title comes when the window grows; the
  size, which cannot be told from one the user chose, is left at the end.
- Ignored: the notice shows and names fenmoor --plain; nothing is asked for at the end.
- A window that is large enough is asked nothing.

Usage: window_growth_on_pty.py PATH_TO_FENMOOR PATH_TO_MARSHLND_HTX [unittest arguments]"""

import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

FENMOOR = STORY = None
TITLE = b"Begin"
NOTICE = b"needs a window"
QUIT_QUESTION = b"Are you sure you want to quit?"


ANY_REQUEST = re.compile(rb"\x1b\[8;(\d+);(\d+)t")


def request(columns, rows):
    return b"\x1b[8;%d;%dt" % (rows, columns)


class Terminal:
    """A pseudo-terminal with the reader on it, and everything the reader wrote."""

    def __init__(self, folder, columns, rows, honours_requests):
        self.master, slave = os.openpty()
        self.honours_requests = honours_requests
        self.set_size(columns, rows)
        environment = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        environment.pop("NO_COLOR", None)

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            # As a terminal's own shell starts it: Ctrl-C interrupts, even where this test was
            # started with it ignored (in the background of a script).
            signal.signal(signal.SIGINT, signal.SIG_DFL)

        self.process = subprocess.Popen([FENMOOR], cwd=folder, env=environment, stdin=slave,
                                        stdout=slave, stderr=slave, start_new_session=True,
                                        preexec_fn=controlling_terminal)
        os.close(slave)
        self.output = b""
        self.answered = 0  # how much of the output has been looked at for requests

    def set_size(self, columns, rows):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def size(self):
        rows, columns, _, _ = struct.unpack("HHHH", fcntl.ioctl(self.master, termios.TIOCGWINSZ,
                                                               b"\0" * 8))
        return columns, rows

    def read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the reader has ended and closed its side
            data = b""
        if not data:
            time.sleep(0.01)
            return
        self.output += data
        # A slow terminal: the request is answered only after the reader has given up waiting
        # and shown the notice.
        if self.honours_requests == "late" and NOTICE not in self.output:
            return
        if self.honours_requests:
            self.answer_requests()

    def answer_requests(self):
        """Does what a terminal that honours window requests does: takes the size asked for."""
        for asked in ANY_REQUEST.finditer(self.output, self.answered):
            self.set_size(int(asked[2]), int(asked[1]))
            self.answered = asked.end()

    def wait_for(self, what, since=0, timeout=30):
        deadline = time.monotonic() + timeout
        while what not in self.output[since:]:
            if time.monotonic() > deadline:
                raise AssertionError(f"no {what!r} in {self.output[since:][-2000:]!r}")
            self.read_some(0.1)

    def type(self, text):
        os.write(self.master, text)

    def wait_for_end(self, timeout=30):
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError("the reader did not end")
            self.read_some(0.05)
        self.read_some(0.05)  # what was left in the terminal
        return self.process.returncode

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


class Window_growth(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="fenmoor-pty-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        shutil.copy(STORY, self.folder)

    def start(self, columns, rows, honours_requests):
        terminal = Terminal(self.folder, columns, rows, honours_requests)
        self.addCleanup(terminal.close)
        return terminal

    def quit(self, terminal):
        terminal.type(b"\r")  # past the title
        mark = len(terminal.output)
        terminal.type(b"q")
        terminal.wait_for(QUIT_QUESTION, since=mark)
        mark = len(terminal.output)
        terminal.type(b"y")
        self.assertEqual(terminal.wait_for_end(), 0)
        return terminal.output[mark:]

    def test_a_terminal_that_grows_shows_the_title_and_gets_its_size_back(self):
        terminal = self.start(80, 24, honours_requests=True)
        terminal.wait_for(TITLE)
        self.assertIn(request(80, 25), terminal.output)
        self.assertNotIn(NOTICE, terminal.output)
        self.assertEqual(terminal.size(), (80, 25))
        ending = self.quit(terminal)
        self.assertIn(request(80, 24), ending)
        self.assertEqual(terminal.size(), (80, 24))
        # The old size is asked for after the screen is given back (on the user's own screen).
        self.assertGreater(ending.rfind(request(80, 24)), ending.rfind(b"\x1b[?1049l"))

    def test_a_terminal_slower_than_the_wait_shows_the_title_when_it_grows(self):
        terminal = self.start(80, 24, honours_requests="late")
        terminal.wait_for(NOTICE)
        terminal.wait_for(TITLE)
        self.assertEqual(terminal.size(), (80, 25))
        # A change after the wait cannot be told from one the user made: it is left as it is.
        self.assertIsNone(ANY_REQUEST.search(self.quit(terminal)))

    def test_a_wide_window_keeps_its_width(self):
        terminal = self.start(132, 24, honours_requests=True)
        terminal.wait_for(TITLE)
        self.assertIn(request(132, 25), terminal.output)
        self.assertIn(request(132, 24), self.quit(terminal))

    def test_a_size_the_user_chose_meanwhile_is_left_alone(self):
        terminal = self.start(80, 24, honours_requests=True)
        terminal.wait_for(TITLE)
        mark = len(terminal.output)
        terminal.set_size(100, 30)  # the kernel tells the reader (SIGWINCH), which draws anew
        terminal.wait_for(TITLE, since=mark)
        ending = self.quit(terminal)
        self.assertIsNone(ANY_REQUEST.search(ending))
        self.assertEqual(terminal.size(), (100, 30))

    def test_ctrl_c_gives_the_size_back_too(self):
        terminal = self.start(80, 24, honours_requests=True)
        terminal.wait_for(TITLE)
        mark = len(terminal.output)
        terminal.type(b"\x03")
        terminal.wait_for_end()
        self.assertIn(request(80, 24), terminal.output[mark:])
        self.assertEqual(terminal.size(), (80, 24))

    def test_a_terminal_that_does_not_grow_shows_the_notice_naming_plain_reading(self):
        terminal = self.start(80, 24, honours_requests=False)
        terminal.wait_for(b"--plain")
        self.assertIn(request(80, 25), terminal.output)
        self.assertIn(NOTICE, terminal.output)
        mark = len(terminal.output)
        terminal.set_size(80, 25)  # the user makes it larger: the title, and reading goes on
        terminal.wait_for(TITLE, since=mark)
        self.assertIsNone(ANY_REQUEST.search(self.quit(terminal)))

    def test_a_window_large_enough_is_asked_nothing(self):
        terminal = self.start(80, 25, honours_requests=True)
        terminal.wait_for(TITLE)
        self.assertIsNone(ANY_REQUEST.search(self.quit(terminal)))
        self.assertEqual(terminal.size(), (80, 25))


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    FENMOOR, STORY = (os.path.abspath(path) for path in sys.argv[1:3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
