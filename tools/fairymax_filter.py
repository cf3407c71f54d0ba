#!/usr/bin/env python3
"""Runs Fairy-Max with every input line but "computer".

Fairy-Max 5.0b (Debian's fairymax) crashes now and then on an unknown command that
arrives before its first search, and xboard sends "computer" to both engines of
an engine match right at the start of each game. Everything else, and the
interrupt and termination signals, is passed on unchanged.

Usage: tools/fairymax_filter.py [FAIRYMAX]   (default /usr/games/fairymax)
"""

import signal
import subprocess
import sys


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "/usr/games/fairymax"
    child = subprocess.Popen([program], stdin=subprocess.PIPE, bufsize=0)

    def forward(signum, _frame):
        child.send_signal(signum)
        if signum == signal.SIGTERM:
            sys.exit(0)

    signal.signal(signal.SIGINT, forward)
    signal.signal(signal.SIGTERM, forward)
    try:
        for line in iter(sys.stdin.buffer.readline, b""):
            if line.split()[:1] == [b"computer"]:
                continue
            child.stdin.write(line)
        child.stdin.close()
    except BrokenPipeError:
        pass
    sys.exit(child.wait())


if __name__ == "__main__":
    main()
