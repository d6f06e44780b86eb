#!/usr/bin/env python3
"""The healthy session a new user runs first, and what the operator can read of it.

qorinet-srv starts on the default simulated node (--debugsim); a client is approved, opens
every board and streams board 0 for STREAM_SECONDS of acquisition (the issue's session streams
a minute: a quarter of that shows every line it must show, in CI time), stops and closes the
boards, and the daemon is stopped with SIGINT and ends with status 0. Checked on the way:
- while the daemon runs, its log qorinet_srv.log already holds its banner and version line, at
  INFO, and is not empty after the session (records are written as they arrive);
- the start-up lines name the address served, and say why it is not the 127.0.0.2 of --debugsim;
- the event lines carry the local time and the board: CLIENT CONNECTED from the client's
  address, ACQU_STARTED and ACQU_STOPPED of board 0;
- the serial-number file lies in the daemon's writable data folder;
- no log holds a record at ERROR: neither the daemon's nor the library's below LogFiles.

Like the node client, the script puts itself into its own user, network and mount namespaces;
without them it skips (77). Exit status 0 when every check passed, 1 when one failed.
Python standard library only."""
import argparse
import os
import pathlib
import re
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import node_client  # noqa: E402  (namespaces, the daemon, the wire protocol)
from node_client import CheckFailed, check  # noqa: E402

PORT = 9237
STREAM_SECONDS = 15
STREAMED_BOARD = 0
STAMP = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d "
# A library log line: date, time, thread, logger, [level], [source:line], message.
LIBRARY_LINE = re.compile(r"^\S+ \S+ \S+ \S+ \[(\w)\] \[[^\]]*\] (.*)$")


def node_log(workdir):
    return pathlib.Path(workdir) / "zorvatek_home" / "qorinet_srv" / "log" / "qorinet_srv.log"


def check_node_log_while_running(path):
    check(path.is_file() and path.stat().st_size > 0, "%s is empty while the daemon runs" % path.name)
    first = path.read_text(errors="replace").splitlines()[0]
    check(re.search(r" QNSRV \[INFO\] QORINet Node Server V\d+\.\d+\.\d+\.\d+$", first) is not None,
          "the log begins with %r, not the banner at INFO" % first)


def wait_for_lines(daemon, patterns, seconds):
    """Waits until the daemon's output has a line matching each pattern."""
    deadline = time.monotonic() + seconds
    while True:
        missing = [p for p in patterns if re.search(p, daemon.text(), re.M) is None]
        if not missing:
            return
        check(time.monotonic() < deadline, "no line matching %s on the daemon's output" % " nor ".join(missing))
        time.sleep(0.2)


def library_error(level, message):
    """A record at error level, or a critical one that is not a line of a call's trace frame."""
    if level == "E":
        return True
    if level != "C":
        return False
    trace_frame = (message.startswith("Entering ") and message.endswith(") : ")) or message == "Call" or \
        message.startswith("... exiting ")
    return not trace_frame


def error_records(workdir):
    """'file: line' of every record at ERROR or above in the daemon's and the library's logs."""
    found = []
    for line in node_log(workdir).read_text(errors="replace").splitlines():
        if re.search(r" \[(ERROR|FATAL)\] ", line):
            found.append("qorinet_srv.log: " + line)
    for path in sorted(pathlib.Path(workdir).rglob("LogFiles/*.log")):
        for line in path.read_text(errors="replace").splitlines():
            parsed = LIBRARY_LINE.match(line)
            if parsed and library_error(parsed.group(1), parsed.group(2)):
                found.append("%s: %s" % (path.name, line))
    return found


def open_every_board(control, count):
    for board in range(count):
        node_client.expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, node_client.OPEN_BOARD, 0))


def close_every_board(control, count):
    for board in range(count):
        node_client.expect("board %d CMD_CLOSE_BOARD" % board, control.set_i32(board, node_client.CLOSE_BOARD, 0))


def stream(control, address, port):
    """Board 0 configured as the node client does, streamed for STREAM_SECONDS, stopped."""
    node_client.open_board(control)
    with node_client.data_connection(address, port) as data:
        scan_size = node_client.configure_block_size(control)
        node_client.expect("CMD_START_ACQUISITION", control.set_i32(STREAMED_BOARD, node_client.START_ACQUISITION, 0))
        blocks = STREAM_SECONDS * node_client.SAMPLE_RATE // node_client.BLOCK_SAMPLES
        node_client.count_blocks(data, {STREAMED_BOARD: scan_size}, blocks)
        node_client.expect("CMD_STOP_ACQUISITION", control.set_i32(STREAMED_BOARD, node_client.STOP_ACQUISITION, 0))


def stage_healthy(program, workdir):
    with node_client.serving_daemon(program, workdir, PORT) as daemon:
        info = node_client.check_node_info(node_client.discover(PORT, node_client.START_SECONDS),
                                           daemon.address(PORT), PORT, "discovery")
        address = daemon.address(PORT)
        check_node_log_while_running(node_log(workdir))
        wait_for_lines(daemon, [r"^  Address \[lo\]: %s is used, the address lo holds; 127\.0\.0\.2 " % re.escape(address)],
                       node_client.REPLY_SECONDS)

        boards = int(info.findtext("Node/board_cnt"))
        control = node_client.approve(address, PORT)
        try:
            open_every_board(control, boards)
            stream(control, address, PORT)
            close_every_board(control, boards)
        finally:
            control.close()
        board = STREAMED_BOARD
        wait_for_lines(daemon, [r"^%sEVENT: CLIENT CONNECTED from %s$" % (STAMP, re.escape(node_client.LOOPBACK)),
                                r"^%sEVENT: ACQU_STARTED board %d$" % (STAMP, board),
                                r"^%sEVENT: ACQU_STOPPED board %d$" % (STAMP, board),
                                r"^%sEVENT: CLIENT DISCONNECTED from " % STAMP], node_client.REPLY_SECONDS)
        check_node_log_while_running(node_log(workdir))
        node_client.stop_with_sigint(daemon.process.pid, "qorinet-srv")

        serial = pathlib.Path(workdir) / "zorvatek_writeable" / "serial_number.txt"
        check(serial.is_file(), "no serial-number file in the writable data folder")
        errors = error_records(workdir)
        check(not errors, "%d records at ERROR in the logs, the first:\n  %s" % (len(errors), "\n  ".join(errors[:20])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    status = node_client.enter_namespaces()
    if status is not None:
        return status
    if os.environ.get(node_client.NAMESPACE_MARK) != "1":
        print("SKIPPED: the fixed ports need a private namespace, which cannot be made here")
        return node_client.SKIP
    node_client.loopback_up()
    node_client.fresh_run_directory()
    return node_client.run_stage("healthy session", "qn_healthy_session_", lambda workdir: stage_healthy(program, workdir))


if __name__ == "__main__":
    sys.exit(main())
