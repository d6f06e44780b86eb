#!/usr/bin/env python3
"""Runs the example as a user runs it, its data folders in a temporary directory and none of the
caller's node settings in its environment, and checks what it prints: every board of the
simulated node listed, and a block of samples read from a board of that list that has analog
inputs. Python standard library only."""
import pathlib
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "lib" / "testing"))
from daemon_environment import daemon_environment  # noqa: E402

BLOCK_SAMPLES = 100
SAMPLES_SHOWN = 5
RUN_SECONDS = 240


def failures_of(output, status):
    failures = [] if status == 0 else ["exit status %d" % status]
    count = re.search(r"^(\d+) boards, simulated$", output, re.M)
    listed = re.findall(r"^board (\d+): \S.*, (\d+) analog inputs$", output, re.M)
    boards = {int(board): int(inputs) for board, inputs in listed}
    if count is None or int(count.group(1)) == 0 or sorted(boards) != list(range(int(count.group(1)))):
        failures.append("the board list does not name every board of the count")
    block = re.search(r"^read a block of (\d+) samples from board (\d+), (\d+) bytes per scan$", output, re.M)
    if block is None:
        failures.append("no block read")
    else:
        samples, board, scan_size = (int(g) for g in block.groups())
        if samples < BLOCK_SAMPLES or scan_size < 3 or boards.get(board, 0) == 0:
            failures.append("block of %d samples of %d bytes from board %d, whose inputs are %r" %
                            (samples, scan_size, board, boards.get(board)))
    values = [int(v) for v in re.findall(r"^  AI0 sample \d+: (-?\d+)$", output, re.M)]
    if len(values) != SAMPLES_SHOWN or not any(values):
        failures.append("AI0 samples %r" % values)
    return failures


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="qn_example_") as home:
        env = daemon_environment(ZORVATEK_HOME=home, HOME=home, TMPDIR=home)
        try:
            run = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=RUN_SECONDS, text=True)
        except subprocess.TimeoutExpired:
            print("FAILED: %s still running after %d s" % (program, RUN_SECONDS))
            return 1
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    failures = failures_of(run.stdout, run.returncode)
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
