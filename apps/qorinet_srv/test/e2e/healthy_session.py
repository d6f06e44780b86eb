#!/usr/bin/env python3
"""The healthy session a new user runs first, and what the operator can read of it.

qorinet-srv starts on the default simulated node (--debugsim); a client finds it by discovery,
is approved, opens and closes every board, then streams board 0 alone for STREAM_SECONDS of
acquisition while the other boards are closed, stops it, closes its data connection in order
and board 0, and the daemon is stopped with SIGINT and ends with status 0. Checked on the way:
- while the daemon runs, its log qorinet_srv.log already holds its banner and version line, at
  INFO, and is not empty after the session (records below WARNING reach it within a second);
- the start-up lines name the address served, and say why it is not the 127.0.0.2 of --debugsim;
- the event lines carry the local time and the board: CLIENT CONNECTED from the client's
  address, ACQU_STARTED and ACQU_STOPPED of board 0;
- the serial-number file lies in the daemon's writable data folder;
- no log holds a record at ERROR or a critical one: neither the daemon's nor the library's below
  LogFiles; and no line of any log names ERR_BOARD_NOT_OPEN;
- while board 0 streams, the library's command log writes no line of another board, so its lines
  a second do not grow with the number of boards in the node.

Like the node client, the script puts itself into its own user, network and mount namespaces;
without them it skips (77). Exit status 0 when every check passed, 1 when one failed.
Python standard library only."""
import argparse
import datetime
import os
import pathlib
import re
import socket
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import node_client  # noqa: E402  (namespaces, the daemon, the wire protocol)
from node_client import CheckFailed, check  # noqa: E402

PORT = 9237
STREAM_SECONDS = 10
STREAMED_BOARD = 0
STAMP = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d "
# A library log line: date and time, thread, logger, [level], [source:line], message.
LIBRARY_LINE = re.compile(r"^(\S+ \S+) \S+ (\S+) \[(\w)\] \[[^\]]*\] (.*)$")
# The command log's logger, and the board a line of it names.
COMMAND_LOGGER = "T"
NAMED_BOARD = re.compile(r", BoardId(\d+)\b", re.I)


def node_log(workdir):
    return pathlib.Path(workdir) / "zorvatek_home" / "qorinet_srv" / "log" / "qorinet_srv.log"


def check_node_log_while_running(path):
    # Records below WARNING reach the file within a second of their writing, a loaded machine's
    # second maybe much longer.
    deadline = time.monotonic() + node_client.REPLY_SECONDS
    while not (path.is_file() and path.stat().st_size > 0) and time.monotonic() < deadline:
        time.sleep(0.05)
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


def library_logs(workdir):
    return sorted(pathlib.Path(workdir).rglob("LogFiles/*.log"))


def error_records(workdir):
    """'file: line' of every record at ERROR or above in the daemon's and the library's logs, and
    of every line that names ERR_BOARD_NOT_OPEN: a board that is not open is not to be asked."""
    found = []
    for line in node_log(workdir).read_text(errors="replace").splitlines():
        if re.search(r" \[(ERROR|FATAL)\] ", line) or "ERR_BOARD_NOT_OPEN" in line:
            found.append("qorinet_srv.log: " + line)
    for path in library_logs(workdir):
        for line in path.read_text(errors="replace").splitlines():
            parsed = LIBRARY_LINE.match(line)
            if (parsed and parsed.group(3) in ("E", "C")) or "ERR_BOARD_NOT_OPEN" in line:
                found.append("%s: %s" % (path.name, line))
    return found


def command_lines(workdir, begin, end):
    """The command log's lines stamped between the two times (seconds since the epoch)."""
    lines = []
    for path in library_logs(workdir):
        for line in path.read_text(errors="replace").splitlines():
            parsed = LIBRARY_LINE.match(line)
            if parsed is None or parsed.group(2) != COMMAND_LOGGER:
                continue
            stamp = datetime.datetime.strptime(parsed.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()
            if begin <= stamp <= end:
                lines.append(parsed.group(4))
    return lines


def check_command_log_while_streaming(workdir, window):
    """Lines a second of the command log while board STREAMED_BOARD streams; those of every other
    board would grow with the node's boards."""
    begin, end = window
    lines = command_lines(workdir, begin, end)
    others = [line for line in lines if any(int(board) != STREAMED_BOARD for board in NAMED_BOARD.findall(line))]
    print("command log while board %d streams: %.1f lines a second, %.1f of other boards" %
          (STREAMED_BOARD, len(lines) / (end - begin), len(others) / (end - begin)))
    check(not others, "%d command-log lines of other boards while board %d streams, the first:\n  %s" %
          (len(others), STREAMED_BOARD, "\n  ".join(others[:10])))


def open_every_board(control, count):
    for board in range(count):
        node_client.expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, node_client.OPEN_BOARD, 0))


def close_every_board(control, count):
    for board in range(count):
        node_client.expect("board %d CMD_CLOSE_BOARD" % board, control.set_i32(board, node_client.CLOSE_BOARD, 0))


def close_in_order(data):
    """Ends the data connection as a client that is done: its side first, then what the node
    still sends is read until the node closes its side. A connection closed with unread data
    is reset instead, which the node rightly logs as a failed read."""
    data.shutdown(socket.SHUT_WR)
    data.settimeout(node_client.REPLY_SECONDS)
    while data.recv(65536):
        pass


def stream(control, address, port):
    """Board 0 configured as the node client does, streamed for STREAM_SECONDS, stopped; the
    times between which it streamed."""
    node_client.open_board(control)
    with node_client.data_connection(address, port) as data:
        scan_size = node_client.configure_block_size(control)
        node_client.expect("CMD_START_ACQUISITION", control.set_i32(STREAMED_BOARD, node_client.START_ACQUISITION, 0))
        begin = time.time()
        blocks = STREAM_SECONDS * node_client.SAMPLE_RATE // node_client.BLOCK_SAMPLES
        node_client.count_blocks(data, {STREAMED_BOARD: scan_size}, blocks)
        end = time.time()
        node_client.expect("CMD_STOP_ACQUISITION", control.set_i32(STREAMED_BOARD, node_client.STOP_ACQUISITION, 0))
        close_in_order(data)
    node_client.expect("CMD_CLOSE_BOARD", control.set_i32(STREAMED_BOARD, node_client.CLOSE_BOARD, 0))
    return begin, end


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
            close_every_board(control, boards)
            window = stream(control, address, PORT)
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
        check_command_log_while_streaming(workdir, window)
        errors = error_records(workdir)
        check(not errors, "%d records at ERROR, critical or of a board not open in the logs, the first:\n  %s" %
              (len(errors), "\n  ".join(errors[:20])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    status = node_client.private_namespaces("the fixed ports")
    if status is not None:
        return status
    return node_client.run_stage("healthy session", "qn_healthy_session_", lambda workdir: stage_healthy(program, workdir))


if __name__ == "__main__":
    sys.exit(main())
