"""Every way out of the terminal front end on a pseudo-terminal the test holds itself: a terminal
that has stopped reading cannot keep an ending signal from ending the program, and the terminal
is given back; a lost keyboard ends with its own status, or with the failed save's status and a
line on standard error that names the file and why.

Usage: ways_out_on_a_pty.py PATH_TO_TERMINAL_CHECK PATH_TO_FENMOOR PATH_TO_MARSHLND_HTX
       [unittest arguments]"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

CHECK = FENMOOR = STORY = None

# The reader's exit statuses (src/seam/exit_status.hpp).
EXIT_SAVE_FAILED = 6
EXIT_INPUT_LOST = 7

WAIT = 20  # seconds: a bound for states under load, never a measure of speed


class Pty_program:
    """A program on a pseudo-terminal of 80x25 whose output the test reads, or stops reading."""

    def __init__(self, command, folder, ignore_hang_up=False):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.slave_name = os.ttyname(slave)

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if ignore_hang_up:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)

        environment = dict(os.environ, TERM="xterm-256color", ASAN_OPTIONS="detect_leaks=0")
        environment.pop("NO_COLOR", None)
        self.process = subprocess.Popen(command, cwd=folder, stdin=slave, stdout=slave,
                                        stderr=subprocess.PIPE, env=environment,
                                        preexec_fn=controlling_terminal)
        os.close(slave)
        self.output = b""
        self.reading = True
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read_output, daemon=True)
        self.reader.start()

    def read_output(self):
        while self.reading:
            if not select.select([self.master], [], [], 0.05)[0]:
                continue
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def mark(self):
        with self.lock:
            return len(self.output)

    def wait_for_output(self, since):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if self.mark() > since:
                return
            time.sleep(0.02)
        raise AssertionError("nothing was drawn")

    def wait_for(self, text, since=0):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            with self.lock:
                if text.encode() in self.output[since:]:
                    return
            time.sleep(0.02)
        raise AssertionError(f"{text!r} never came")

    def keys(self, text):
        os.write(self.master, text.encode())

    def stop_reading(self):
        """The terminal stops taking output, as a frozen window does: output is suspended, and
        a write to it waits."""
        self.reading = False
        self.reader.join()
        slave = os.open(self.slave_name, os.O_RDWR | os.O_NOCTTY)
        termios.tcflow(slave, termios.TCOOFF)
        self.held_slave = slave

    def hang_up(self):
        self.reading = False
        self.reader.join()
        os.close(self.master)  # the last descriptor of the terminal's side: a hang-up

    def wait(self):
        try:
            return self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the program did not end")

    def modes(self):
        return termios.tcgetattr(self.held_slave)


class Frozen_terminal(unittest.TestCase):
    def test_ending_signals_end_the_program_and_give_the_modes_back(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=signal_number.name):
                folder = tempfile.mkdtemp()
                self.addCleanup(shutil.rmtree, folder)
                program = Pty_program([CHECK], folder)
                program.wait_for("Attributes 00-FF")
                program.stop_reading()
                program.process.send_signal(signal_number)
                self.assertEqual(program.wait(), -signal_number)
                local_modes = program.modes()[3]
                self.assertTrue(local_modes & termios.ICANON and local_modes & termios.ECHO,
                                "the user's modes are back")
                os.close(program.held_slave)


class Lost_keyboard(unittest.TestCase):
    def reader_in(self, folder_setup=None, **settings):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        shutil.copy(STORY, os.path.join(folder, "marshlnd.htx"))
        if folder_setup:
            folder_setup(folder)
        program = Pty_program([FENMOOR], folder, ignore_hang_up=True, **settings)
        program.wait_for("Begin")
        return program

    def test_a_hang_up_ends_with_its_own_status(self):
        program = self.reader_in()
        program.keys("\r")
        program.hang_up()
        self.assertEqual(program.wait(), EXIT_INPUT_LOST)
        self.assertEqual(program.process.stderr.read(), b"")

    def test_after_a_failed_save_the_status_and_a_line_tell_it(self):
        cases = [
            # (name, the keys after the report of the failed save, how it ends)
            ("quit", "y", None),
            ("hang_up", "", "hang up"),
        ]
        for name, last_keys, ending in cases:
            with self.subTest(name):
                # bookmark.dat is a folder: it is there, so the load is offered (n), and no save
                # can replace it.
                program = self.reader_in(
                    lambda folder: os.mkdir(os.path.join(folder, "bookmark.dat")))
                program.keys("\r")
                program.keys("b")
                program.wait_for("(y/n)")
                program.keys("nS")
                program.wait_for("reading.")
                # Esc alone, seen as such once the page is drawn again (nothing else draws
                # meanwhile); only then Q, which would otherwise make Alt-Q of it.
                since = program.mark()
                program.keys("\x1b")
                program.wait_for_output(since)
                program.keys("q")
                program.wait_for("bookmarks?")
                program.keys("y")
                program.wait_for("BOOKMARK.DAT.")
                program.keys("x")  # the report's key
                program.wait_for("quit?")
                if ending == "hang up":
                    program.hang_up()
                else:
                    program.keys(last_keys)
                self.assertEqual(program.wait(), EXIT_SAVE_FAILED)
                # Not loaded, so the file is to be kept as bookmark.bak first, and cannot be.
                self.assertEqual(program.process.stderr.read().decode(),
                                 "fenmoor: bookmark.dat was not saved: it could not be kept as "
                                 "bookmark.bak first: it is not a regular file\n")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    CHECK, FENMOOR, STORY = (os.path.abspath(path) for path in sys.argv[1:4])
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[4:], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
