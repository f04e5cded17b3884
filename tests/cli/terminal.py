#!/usr/bin/env python3
"""quenlarch-names on a terminal: with no FILE it refuses to wait for typing, and each file's
names show as soon as that file is read, as they do with --line-buffered to a pipe; to a pipe
without it, they wait in the buffer. The second file is standard input, a pipe that gets its bytes
only once the first file's output was seen (or not), so the order tells, not a timer.
Usage: terminal.py program"""
import os
import pty
import select
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
WAIT = 300  # seconds that a loaded machine may take to show what must come


def fail(message):
    sys.exit(f"FAILED: {message}")


def read_until(fd, wanted):
    """Reads from fd until the bytes read end with wanted; fails at the end of the stream."""
    got = b""
    while not got.endswith(wanted):
        ready, _, _ = select.select([fd], [], [], WAIT)
        try:
            chunk = os.read(fd, 4096) if ready else b""
        except OSError:  # a terminal whose program ended
            chunk = b""
        if not chunk:
            fail(f"waited for {wanted!r}, got {got!r}")
        got += chunk
    return got


def quiet(fd, seconds):
    """True when nothing arrives on fd in that time."""
    ready, _, _ = select.select([fd], [], [], seconds)
    return not ready


def start(arguments, on_terminal, stdin):
    """Starts the program with standard output on a new terminal, or on a pipe."""
    parent, child = pty.openpty() if on_terminal else os.pipe()
    process = subprocess.Popen([PROGRAM, *arguments], stdin=stdin, stdout=child,
                               stderr=subprocess.PIPE)
    os.close(child)
    return process, parent


def main():
    os.chdir(tempfile.mkdtemp())
    with open("first.ogf", "wb") as first:
        first.write(b"\0first\0")

    # No FILE on a terminal: the usage error, not a wait for typing.
    keyboard, child = pty.openpty()
    process, terminal = start([], True, child)
    status, error = process.wait(WAIT), process.stderr.read()
    if status != 2 or b"standard input is a terminal" not in error:
        fail(f"no FILE on a terminal ended with {status}: {error!r}")
    for fd in keyboard, child, terminal:
        os.close(fd)
    print("no FILE on a terminal: passed")

    for arguments, on_terminal, streams in (([], True, True), (["--line-buffered"], False, True),
                                            (["--line"], False, True), ([], False, False)):
        what = f"{arguments} to a {'terminal' if on_terminal else 'pipe'}"
        reader, writer = os.pipe()
        process, output = start([*arguments, "-c", "first.ogf", "-"], on_terminal, reader)
        os.close(reader)
        last = b"(standard input)\t2" + (b"\r\n" if on_terminal else b"\n")
        if streams:
            seen = read_until(output, b"first.ogf\t1" + (b"\r\n" if on_terminal else b"\n"))
        else:
            # The program waits for standard input once it read the first file; its output too.
            seen = b"" if quiet(output, 2) else os.read(output, 4096)
            if seen:
                fail(f"{what}: {seen!r} came before the last file was read")
        os.write(writer, b"\0a\0b\0")
        os.close(writer)
        rest = read_until(output, last)
        if process.wait(WAIT) != 0:
            fail(f"{what}: {process.stderr.read()!r}")
        if not streams and rest != b"first.ogf\t1\n" + last:
            fail(f"{what}: {rest!r}")
        os.close(output)
        print(f"{what}: passed")


main()
