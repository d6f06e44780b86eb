#!/usr/bin/env python3
"""Starts that cannot stream and streams that end, as a client of the built qorinet-srv sees them.

Stage "starts", on one daemon of the default simulated node, a table of acquisition set-ups
(rates, block sizes, rings, clock roles, channel kinds, the order of the starts) against what
each start answers and what streams:
- rings that stream at their rate are kept as the client left them and stream whole: 1024 blocks
  of 10, 15 or 19 scans at 200,000 S/s, of 5 or 9 at 100,000 S/s, 4 blocks of 1000 at
  100,000 S/s; a ring below 17 ms is lengthened to the blocks that hold 100 ms and streams,
  whether its count is the board's or the client's, and the count read back says so: the
  board's own 32 blocks of 100 scans at 200,000 S/s (16 ms) and the same 32 written back by the
  client become 200, 2 blocks of 1000 the client wrote become 20; blocks of 2 scans, which no
  ring the board takes makes hold 17 ms, answer ERR_BUFFER_INVALID_BLOCK_COUNT and nothing
  streams;
- a client that set no block size since the boards opened streams blocks of the boards' own 1024
  scans, at their own 1000 S/s;
- with boards 0 and 1 at OperationMode Master, neither started, the CAN board starts and its
  loop-back frames arrive; the first master to start streams and the other's start answers
  ERROR_OPERATIONMODE_NOT_VALID, in either order;
- a master with no channel in use, started before or after its slave, gives it the clock, and
  the slave streams; a slave with no channel in use answers ERR_DAQ_CHANNEL_NOT_ASSIGNED; a board
  with only a counter channel in use streams;
- board 0, the master, started first streams, and board 1, its slave, started while it acquires
  answers 0 and joins the stream: its blocks arrive from the first and the master's go on.
Stage "can_update": board 5, the CAN board, which has no sample stream, is opened, updated and
closed, and no log, the daemon's or the library's, holds a record at ERROR: the board's
configuration for the data stream is no fault.
Stage "session_ends": sessions start board 5's CAN channel 0 and board 0's UART channel 0, stop
them or leave them to the node, and end by the close notice or a dropped connection, with a data
connection or without: the library's command log holds no failed CAN or UART call, no read of a
channel the node had stopped among them.
Stage "bus_closes": board 5's CAN channel 0 in loop-back and board 0's UART channel 0 are
started beside the CAN board's acquisition and the frames written come back; then the CAN close
(81), the UART close (97), the close of both boards or their reset takes them down without a
stop: the library's command log gains no failed read of either bus within a second, nor within
a second of the session's end, and the next session's start of the same channels streams again.
Stage "can_overflow": board 5's classic CAN channel 0 in loop-back; ten frames written come back
whole, then frames written faster than the node reads them overflow the simulated receive ring,
and the CAN stream ends with a unit of 32 zero bytes, the node's log naming ERR_STATUS_OVERWRITE,
as a board's own overwritten ring ends it.

Everything but the stages (framing, approval, namespaces, the daemon) is node_client.py's,
beside this script. Exits with 0 when the stage passed, 1 when a check failed, 77 when the
private namespaces cannot be made."""
import os
import re
import socket
import struct
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402
from node_client import CheckFailed, check, expect  # noqa: E402
from healthy_session import COMMAND_LOGGER, LIBRARY_LINE, error_records, library_logs, node_log  # noqa: E402

ERROR_OPERATIONMODE_NOT_VALID = 190612
ERR_BUFFER_INVALID_BLOCK_COUNT = 0x0701
ERR_DAQ_CHANNEL_NOT_ASSIGNED = 0x0204
CMD_ACT_SAMPLE_COUNT = 10
CAN_BOARD = 5
CMD_CAN_OPEN, CMD_CAN_CLOSE, CMD_CAN_START, CMD_CAN_STOP, CMD_CAN_WRITE = 80, 81, 84, 85, 87
CAN_WIRE_FRAME_BYTES = 112
CAN_RECORD_BYTES = 104
CAN_IDENTIFIER = 0x123
FAST_RATE = 200000
QUIET_SECONDS = 1.0
# The channel kinds a board samples: the target of their count, the name of a channel.
SAMPLED_KINDS = (("ai", "AI"), ("cnt", "CNT"), ("boardcnt", "BoardCNT"), ("discret", "Discret"))
OVERFLOW_SECONDS = 30


class StoppedStreams:
    """The sample blocks that streams stopped earlier may still deliver. A stop is answered
    before the data server's thread ends the stream, and a unit its send queue took by then
    still goes out: such a block comes late, on the stream's own numbering and at its own size,
    and nothing else is the stopped stream's."""

    def __init__(self):
        self.next = {}

    def stopped(self, board, delivered, block_bytes):
        self.next[board] = (delivered, block_bytes)

    def takes(self, flags, board, value, payload):
        """Whether the unit is the next block of a stopped stream, which it then counts."""
        if flags != 0 or self.next.get(board) != (value, len(payload)):
            return False
        self.next[board] = (value + 1, len(payload))
        return True


class Units:
    """The units of the data connection, taken in bulk as they come."""

    def __init__(self, data):
        self.data = data
        self.buffer = bytearray()

    def next(self, deadline):
        """(flags, board, value, payload) of the next unit, or None at the deadline."""
        while True:
            if len(self.buffer) >= 12:
                _, flags, board, value, length = struct.unpack_from("<HBBII", self.buffer)
                total = 12 + length + (32 if flags & 0x80 else 0)
                if len(self.buffer) >= total:
                    unit = (flags, board, value, bytes(self.buffer[12:12 + length]))
                    del self.buffer[:total]
                    return unit
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.data.settimeout(left)
            try:
                chunk = self.data.recv(1 << 20)
            except socket.timeout:
                return None
            check(chunk, "the node closed the data connection")
            self.buffer += chunk


def drain(units, stopped):
    """What the stopped streams of earlier steps still had under way, until nothing comes for a
    while."""
    deadline = time.monotonic() + nc.STREAM_SECONDS
    while True:
        check(time.monotonic() < deadline, "units still come %d s after the streams stopped" % nc.STREAM_SECONDS)
        unit = units.next(time.monotonic() + QUIET_SECONDS)
        if unit is None:
            return
        flags, board, value, payload = unit
        check(flags & 0x80 or stopped.takes(flags, board, value, payload),
              "board %d: block %d after its stream stopped, out of its numbering" % (board, value))


def set_board(control, board, rate=nc.SAMPLE_RATE, block=nc.BLOCK_SAMPLES, mode=None, kind="ai", count=None):
    """The board opened with AI0 in use (kind "ai"), only CNT0 ("cnt") or none of its sampled
    channels (None), at the rate, with the block size unless None (never set) and the block count
    when given, updated; its scan size (0 without a scan)."""
    expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, nc.OPEN_BOARD, 0))
    if kind == "ai":
        expect("board %d AI0 Used" % board, control.set_text("BoardId%d/AI0" % board, "Used", "True"))
    else:
        for counted, name in SAMPLED_KINDS:
            result, text = control.get_text("BoardId%d/%s" % (board, counted), "channels")
            for channel in range(int(text) if result == 0 else 0):
                expect("board %d %s%d Used" % (board, name, channel),
                       control.set_text("BoardId%d/%s%d" % (board, name, channel), "Used", "False"))
        if kind == "cnt":
            expect("board %d CNT0 Used" % board, control.set_text("BoardId%d/CNT0" % board, "Used", "True"))
    if mode is not None:
        expect("board %d OperationMode" % board, control.set_text("BoardId%d/AcqProp" % board, "OperationMode", mode))
    expect("board %d SampleRate" % board, control.set_text("BoardId%d/AcqProp" % board, "SampleRate", str(rate)))
    check(control.get_text("BoardId%d/AcqProp" % board, "SampleRate") == (0, str(rate)),
          "board %d reads another rate than %d" % (board, rate))
    if block is not None:
        expect("board %d CMD_BUFFER_BLOCK_SIZE" % board, control.set_i32(board, nc.BUFFER_BLOCK_SIZE, block))
    if count is not None:
        expect("board %d CMD_BUFFER_BLOCK_COUNT" % board, control.set_i32(board, nc.BUFFER_BLOCK_COUNT, count))
    expect("board %d CMD_UPDATE_PARAM_ALL" % board, control.set_i32(board, nc.UPDATE_PARAM_ALL, 0))
    result, scan_size = control.get_i32(board, nc.BUFFER_ONE_SCAN_SIZE)
    return scan_size if result == 0 else 0


def stop_and_close(control, *boards):
    for board in boards:
        control.set_i32(board, nc.STOP_ACQUISITION, 0)
        expect("board %d CMD_CLOSE_BOARD" % board, control.set_i32(board, nc.CLOSE_BOARD, 0))


class Board:
    """A board's set-up in a row of the table: its rate, block size (None: never set), block
    count (None: the board's own), OperationMode (None: as it is) and what it has in use: AI0
    ("ai"), CNT0 ("cnt"), nothing (None) or, for the CAN board, CAN0 in loop-back ("can")."""

    def __init__(self, rate=nc.SAMPLE_RATE, block=nc.BLOCK_SAMPLES, count=None, mode=None, kind="ai"):
        self.rate, self.block, self.count, self.mode, self.kind = rate, block, count, mode, kind


class Row:
    """A set-up: its boards, the starts in order with their answers, the boards whose blocks
    stream whole for STREAMED_SECONDS (numbered from 0, without a gap or an end), the block counts
    the boards read after the starts, and the CAN frames that come back."""

    def __init__(self, what, boards, starts, streamed=(), counts=None, can_frames=0):
        self.what, self.boards, self.starts = what, boards, starts
        self.streamed, self.counts, self.can_frames = streamed, counts or {}, can_frames


STREAMED_SECONDS = 0.5
MASTERS = {0: Board(mode="Master"), 1: Board(mode="Master")}

SET_UPS = (
    Row("1024 blocks of 10 scans at 200,000 S/s (51 ms)", {0: Board(FAST_RATE, 10, 1024)}, [(0, 0)], [0],
        {0: 1024}),
    Row("1024 blocks of 15 scans at 200,000 S/s (77 ms)", {0: Board(FAST_RATE, 15, 1024)}, [(0, 0)], [0],
        {0: 1024}),
    Row("1024 blocks of 19 scans at 200,000 S/s (97 ms)", {0: Board(FAST_RATE, 19, 1024)}, [(0, 0)], [0],
        {0: 1024}),
    Row("1024 blocks of 5 scans at 100,000 S/s (51 ms)", {0: Board(100000, 5, 1024)}, [(0, 0)], [0], {0: 1024}),
    Row("1024 blocks of 9 scans at 100,000 S/s (92 ms)", {0: Board(100000, 9, 1024)}, [(0, 0)], [0], {0: 1024}),
    Row("4 blocks of 1000 scans at 100,000 S/s (40 ms), the client's count kept", {0: Board(100000, 1000, 4)},
        [(0, 0)], [0], {0: 4}),
    Row("the board's 32 blocks of 100 scans at 200,000 S/s (16 ms), lengthened", {0: Board(FAST_RATE, 100)},
        [(0, 0)], [0], {0: 200}),
    Row("the board's own count of 32 blocks of 100 scans at 200,000 S/s written back by the client, lengthened",
        {0: Board(FAST_RATE, 100, 32)}, [(0, 0)], [0], {0: 200}),
    Row("2 blocks of 1000 scans at 200,000 S/s set by the client (10 ms), lengthened", {0: Board(FAST_RATE, 1000, 2)},
        [(0, 0)], [0], {0: 20}),
    Row("blocks of 2 scans at 200,000 S/s: no ring the board takes holds 17 ms", {0: Board(FAST_RATE, 2)},
        [(0, ERR_BUFFER_INVALID_BLOCK_COUNT)], [], {0: 32}),
    Row("no block size set since the boards opened: their own blocks of 1024 scans",
        {0: Board(block=None), 1: Board(block=None)}, [(1, 0), (0, 0)], [0, 1]),
    Row("the CAN board beside two masters that do not acquire", {**MASTERS, CAN_BOARD: Board(kind="can")},
        [(CAN_BOARD, 0)], can_frames=10),
    Row("two masters: the first streams, the second is refused", MASTERS,
        [(0, 0), (1, ERROR_OPERATIONMODE_NOT_VALID)], [0]),
    Row("two masters started the other way round", MASTERS, [(1, 0), (0, ERROR_OPERATIONMODE_NOT_VALID)], [1]),
    Row("a master with no channel in use before its slave", {0: Board(mode="Master", kind=None), 1: Board()},
        [(0, 0), (1, 0)], [1]),
    Row("a master with no channel in use after its slave", {0: Board(mode="Master", kind=None), 1: Board()},
        [(1, 0), (0, 0)], [1]),
    Row("a slave with no channel in use", {1: Board(kind=None)}, [(1, ERR_DAQ_CHANNEL_NOT_ASSIGNED)]),
    Row("a board with only a counter channel in use", {0: Board(kind="cnt")}, [(0, 0)], [0]),
)


def set_up(control, row):
    """Every board of the row set up; the block size in scans and in bytes of each board with a
    scan."""
    blocks = {}
    for board, b in row.boards.items():
        if b.kind == "can":
            expect("CAN board CMD_OPEN_BOARD", control.set_i32(board, nc.OPEN_BOARD, 0))
            for item in ("Used", "Loopback"):
                expect("CAN0 " + item, control.set_text("BoardID%d/CAN0" % board, item, "True"))
            expect("CAN board CMD_UPDATE_PARAM_ALL", control.set_i32(board, nc.UPDATE_PARAM_ALL, 0))
            continue
        scan_size = set_board(control, board, b.rate, b.block, b.mode, b.kind, b.count)
        scans = b.block
        if scans is None:
            result, scans = control.get_i32(board, nc.BUFFER_BLOCK_SIZE)
            expect("board %d CMD_BUFFER_BLOCK_SIZE read" % board, result)
        blocks[board] = (scans, scans * scan_size)
    return blocks


def streams_whole(units, row, blocks_of, stopped):
    """The row's streaming boards deliver their blocks for STREAMED_SECONDS, numbered from 0 and
    of their own size, and the CAN board its frames; for QUIET_SECONDS at least nothing else
    comes but sample counts and the blocks the streams of earlier rows still had under way.
    Answers the blocks each streaming board delivered."""
    due = {b: max(2, int(STREAMED_SECONDS * row.boards[b].rate / blocks_of[b][0])) for b in row.streamed}
    blocks = {b: 0 for b in row.streamed}
    frames = 0
    deadline = time.monotonic() + nc.STREAM_SECONDS
    quiet_until = time.monotonic() + QUIET_SECONDS
    while True:
        pending = any(blocks[b] < due[b] for b in blocks) or frames < row.can_frames
        if not pending and time.monotonic() >= quiet_until:
            return blocks
        unit = units.next(deadline if pending else quiet_until)
        if unit is None:
            check(not pending, "%r of the blocks %r, %d of %d frames within %d s" %
                  (blocks, due, frames, row.can_frames, nc.STREAM_SECONDS))
            continue
        flags, board, value, payload = unit
        if flags == 0x81 and value == 5:
            continue
        check(not (flags == 0x81 and value in (2, 3, 4)), "the stream of board %d ended (unit value %d)" %
              (board, value))
        if flags == 0x07 and board in row.boards and row.boards[board].kind == "can":
            frames += len(payload) // CAN_RECORD_BYTES
        elif flags == 0 and board in blocks:
            check(value == blocks[board], "board %d: block %d arrived as number %d" % (board, blocks[board], value))
            check(len(payload) == blocks_of[board][1], "board %d: a block of %d bytes, not %d" %
                  (board, len(payload), blocks_of[board][1]))
            blocks[board] += 1
        else:
            check(stopped.takes(flags, board, value, payload),
                  "a unit of board %d (flags 0x%02X value %d) that does not stream here" % (board, flags, value))


def run_set_up(control, units, row, stopped):
    drain(units, stopped)
    blocks_of = set_up(control, row)
    if row.can_frames:
        expect("CMD_CAN_OPEN", can_result(control, CMD_CAN_OPEN, CAN_BOARD))
    for board, answer in row.starts:
        got = control.set_i32(board, nc.START_ACQUISITION, 0)
        check(got == answer, "the start of board %d answered %d, not %d" % (board, got, answer))
    if row.can_frames:
        expect("CMD_CAN_START", can_result(control, CMD_CAN_START, CAN_BOARD, 0))
        expect("%d frames written" % row.can_frames, can_write(control, row.can_frames))
    for board, count in row.counts.items():
        check(control.get_i32(board, nc.BUFFER_BLOCK_COUNT) == (0, count),
              "board %d reads another block count than %d after the start" % (board, count))
    for board, answer in row.starts:
        if answer != 0:
            result, samples = control.get_i32(board, CMD_ACT_SAMPLE_COUNT)
            check((result, samples) == (0, 0), "board %d counts %d samples (%d) after its refused start" %
                  (board, samples, result))
    delivered = streams_whole(units, row, blocks_of, stopped)
    if row.can_frames:
        can_result(control, CMD_CAN_STOP, CAN_BOARD, 0)
        can_result(control, CMD_CAN_CLOSE, CAN_BOARD)
    stop_and_close(control, *reversed(list(row.boards)))
    for board, blocks in delivered.items():
        stopped.stopped(board, blocks, blocks_of[board][1])


def set_ups(control, units, stopped):
    for row in SET_UPS:
        try:
            run_set_up(control, units, row, stopped)
        except CheckFailed as failure:
            raise CheckFailed("%s: %s" % (row.what, failure))


def master_first(control, units, stopped):
    drain(units, stopped)
    check(not units.buffer, "part of a unit is left after the streams stopped")
    data = units.data
    scan_sizes = {board: set_board(control, board) for board in (0, 1)}
    expect("board 0 CMD_START_ACQUISITION", control.set_i32(0, nc.START_ACQUISITION, 0))
    try:
        delivered = nc.count_blocks(data, {0: scan_sizes[0]}, nc.BLOCKS_TO_CHECK)
    except CheckFailed as failure:
        raise CheckFailed("the master alone: %s" % failure)
    expect("board 1 CMD_START_ACQUISITION while board 0 acquires", control.set_i32(1, nc.START_ACQUISITION, 0))
    try:
        nc.count_blocks(data, scan_sizes, nc.BLOCKS_TO_CHECK, delivered)
    except CheckFailed as failure:
        raise CheckFailed("board 1 started while its master acquires: %s" % failure)
    stop_and_close(control, 1, 0)


def can_board_update(control, data):
    expect("CAN board CMD_OPEN_BOARD", control.set_i32(CAN_BOARD, nc.OPEN_BOARD, 0))
    expect("CAN board CMD_UPDATE_PARAM_ALL", control.set_i32(CAN_BOARD, nc.UPDATE_PARAM_ALL, 0))
    expect("CAN board CMD_CLOSE_BOARD", control.set_i32(CAN_BOARD, nc.CLOSE_BOARD, 0))


def run_client(program, workdir, port, steps):
    """The daemon, an approved client and its data connection for the steps, then a clean stop."""
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        control = nc.approve(address, port)
        try:
            with nc.data_connection(address, port) as data:
                for step in steps:
                    step(control, data)
        finally:
            control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def stage_starts(program, workdir, port):
    def steps(control, data):
        units, stopped = Units(data), StoppedStreams()
        set_ups(control, units, stopped)
        master_first(control, units, stopped)

    run_client(program, workdir, port, (steps,))


def stage_can_update(program, workdir, port):
    run_client(program, workdir, port, (can_board_update,))
    errors = error_records(workdir)
    check(not errors, "%d records at ERROR in the logs after the CAN board's update, the first:\n  %s" %
          (len(errors), "\n  ".join(errors[:10])))


def can_result(control, command, *words):
    answer = control.request(command, struct.pack("<%di" % len(words), *words))
    return struct.unpack("<i", answer[:4])[0]


def can_write(control, frames):
    frame = bytearray(CAN_WIRE_FRAME_BYTES)
    struct.pack_into("<II", frame, 4, CAN_IDENTIFIER, 8)
    answer = control.request(CMD_CAN_WRITE, struct.pack("<Ii", CAN_BOARD, frames) + bytes(frame) * frames)
    return struct.unpack("<i", answer[:4])[0]


class CanReader:
    """The CAN units of the data connection, read as they come without blocking the writer."""

    def __init__(self, data):
        self.data = data
        self.buffer = bytearray()
        self.frames = 0
        self.ended = None

    def take(self):
        self.data.setblocking(False)
        try:
            while True:
                chunk = self.data.recv(1 << 20)
                check(chunk, "the node closed the data connection")
                self.buffer += chunk
        except BlockingIOError:
            pass
        finally:
            self.data.setblocking(True)
        while len(self.buffer) >= 12:
            _, flags, board, value, length = struct.unpack_from("<HBBII", self.buffer)
            total = 12 + length + (32 if flags & 0x80 else 0)
            if len(self.buffer) < total:
                break
            payload = bytes(self.buffer[12:12 + length])
            del self.buffer[:total]
            if flags == 0x07 and board == CAN_BOARD:
                records = [payload[i:i + CAN_RECORD_BYTES] for i in range(0, length, CAN_RECORD_BYTES)]
                self.frames += sum(struct.unpack_from("<I", r, 4)[0] == CAN_IDENTIFIER for r in records)
            elif flags == 0x81 and value == 3:
                check(board == CAN_BOARD and payload == bytes(32), "CAN stream end of board %d: %s" %
                      (board, payload.hex()))
                self.ended = True


def start_can_loop_back(control):
    """The open CAN board acquiring, its channel 0 in loop-back opened and started."""
    for item in ("Used", "Loopback"):
        expect("CAN0 " + item, control.set_text("BoardID%d/CAN0" % CAN_BOARD, item, "True"))
    expect("CAN board CMD_UPDATE_PARAM_ALL", control.set_i32(CAN_BOARD, nc.UPDATE_PARAM_ALL, 0))
    expect("CAN board CMD_START_ACQUISITION", control.set_i32(CAN_BOARD, nc.START_ACQUISITION, 0))
    expect("CMD_CAN_OPEN", can_result(control, CMD_CAN_OPEN, CAN_BOARD))
    expect("CMD_CAN_START", can_result(control, CMD_CAN_START, CAN_BOARD, 0))


def ten_frames_back(control, data):
    """Ten frames written to the loop-back, read from the data connection as they come back."""
    reader = CanReader(data)
    expect("ten frames written", can_write(control, 10))
    deadline = time.monotonic() + nc.REPLY_SECONDS
    while reader.frames < 10 and time.monotonic() < deadline:
        time.sleep(0.05)
        reader.take()
    return reader


def can_overflow(control, data):
    expect("CMD_OPEN_BOARD", control.set_i32(CAN_BOARD, nc.OPEN_BOARD, 0))
    start_can_loop_back(control)
    reader = ten_frames_back(control, data)
    check((reader.frames, reader.ended) == (10, None), "%d of 10 frames came back, stream end %r" %
          (reader.frames, reader.ended))

    deadline = time.monotonic() + OVERFLOW_SECONDS
    while reader.ended is None and time.monotonic() < deadline:
        expect("500 frames written", can_write(control, 500))
        reader.take()
    check(reader.ended, "no CAN stream end within %d s of frames written faster than read" % OVERFLOW_SECONDS)
    can_result(control, CMD_CAN_STOP, CAN_BOARD, 0)
    can_result(control, CMD_CAN_CLOSE, CAN_BOARD)
    stop_and_close(control, CAN_BOARD)


CMD_UART_OPEN, CMD_UART_START, CMD_UART_STOP = 96, 100, 101
UART_BOARD = 0
# (the client stops its channels, ends by the close notice, has a data connection)
SESSION_ENDS = tuple((stops, notice, data) for stops in (False, True) for notice in (True, False)
                     for data in (True, False))


FAILED_CALL = re.compile(r", E, +(\w+),")
BUS_READS = "^KaLoRead(CAN|DmaUart)"


def bus_call_failures(workdir, calls="CAN|Uart"):
    """The failed CAN and UART calls of the library's command log, one line each; with calls,
    those whose name it matches."""
    failures = []
    for path in library_logs(workdir):
        for line in path.read_text(errors="replace").splitlines():
            parsed = LIBRARY_LINE.match(line)
            failed = FAILED_CALL.search(parsed.group(4)) if parsed and parsed.group(2) == COMMAND_LOGGER else None
            if failed and re.search(calls, failed.group(1)):
                failures.append(parsed.group(4))
    return failures


def stage_session_ends(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        control = nc.approve(address, port)
        for board in (UART_BOARD, CAN_BOARD):
            expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, nc.OPEN_BOARD, 0))
        for item in ("Used", "Loopback"):
            expect("CAN0 " + item, control.set_text("BoardID%d/CAN0" % CAN_BOARD, item, "True"))
        expect("CAN board CMD_UPDATE_PARAM_ALL", control.set_i32(CAN_BOARD, nc.UPDATE_PARAM_ALL, 0))
        control.close()
        for stops, by_notice, with_data in SESSION_ENDS:
            control = nc.approve(address, port)
            data = nc.data_connection(address, port) if with_data else None
            expect("CMD_CAN_OPEN", can_result(control, CMD_CAN_OPEN, CAN_BOARD))
            expect("CMD_CAN_START", can_result(control, CMD_CAN_START, CAN_BOARD, 0))
            expect("CMD_UART_OPEN", can_result(control, CMD_UART_OPEN, UART_BOARD))
            expect("CMD_UART_START", can_result(control, CMD_UART_START, UART_BOARD, 0))
            if stops:
                expect("CMD_CAN_STOP", can_result(control, CMD_CAN_STOP, CAN_BOARD, 0))
                expect("CMD_UART_STOP", can_result(control, CMD_UART_STOP, UART_BOARD, 0))
            if by_notice:
                control.close()
            else:
                nc.reset(control.sock)
            if data is not None:
                data.close()
        # The last session has ended once the next one is approved.
        nc.approve(address, port).close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    failures = bus_call_failures(workdir)
    check(not failures, "%d failed CAN and UART calls in the command log, the first:\n  %s" %
          (len(failures), "\n  ".join(failures[:10])))


CMD_UART_CLOSE, CMD_RESET_BOARD = 97, 3
# What takes the started channels down without a stop, and the answers it gives.
BUS_CLOSES = (
    ("the CAN close", lambda control: [can_result(control, CMD_CAN_CLOSE, CAN_BOARD)]),
    ("the UART close", lambda control: [can_result(control, CMD_UART_CLOSE, UART_BOARD)]),
    ("the boards' close", lambda control: [control.set_i32(b, nc.CLOSE_BOARD, 0) for b in (CAN_BOARD, UART_BOARD)]),
    ("the boards' reset", lambda control: [control.set_i32(b, CMD_RESET_BOARD, 0) for b in (CAN_BOARD, UART_BOARD)]),
)


def start_buses(control, data):
    """Both boards opened, the CAN board acquiring with its channel 0 in loop-back, the CAN and
    UART channels 0 started, and ten frames written come back."""
    for board in (UART_BOARD, CAN_BOARD):
        expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, nc.OPEN_BOARD, 0))
    start_can_loop_back(control)
    expect("CMD_UART_OPEN", can_result(control, CMD_UART_OPEN, UART_BOARD))
    expect("CMD_UART_START", can_result(control, CMD_UART_START, UART_BOARD, 0))
    reader = ten_frames_back(control, data)
    check(reader.frames == 10, "%d of 10 frames came back" % reader.frames)


def stage_bus_closes(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)

        def new_reads(since, what):
            time.sleep(QUIET_SECONDS)
            failed = bus_call_failures(workdir, BUS_READS)
            check(len(failed) == since, "%d failed reads in the command log %s, the first:\n  %s" %
                  (len(failed) - since, what, "\n  ".join(failed[since:since + 10])))
            return len(failed)

        reads = 0
        for what, take_down in BUS_CLOSES:
            control = nc.approve(address, port)
            with nc.data_connection(address, port) as data:
                start_buses(control, data)
                answers = take_down(control)
                check(all(answer == 0 for answer in answers), "%s answered %s" % (what, answers))
                reads = new_reads(reads, "after " + what)
            control.close()
            # The session has ended once the next one is approved.
            nc.approve(address, port).close()
            reads = new_reads(reads, "after the end of the session of " + what)
        # The channels the last one took down stream again, as the others' did in the next session.
        control = nc.approve(address, port)
        with nc.data_connection(address, port) as data:
            start_buses(control, data)
        control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def stage_can_overflow(program, workdir, port):
    run_client(program, workdir, port, (can_overflow,))
    ends = [line for line in node_log(workdir).read_text(errors="replace").splitlines()
            if "CAN stream of board %d ended: ERR_STATUS_OVERWRITE" % CAN_BOARD in line]
    check(len(ends) == 1, "the node's log tells %d CAN stream ends of the board's overwrite" % len(ends))


if __name__ == "__main__":
    sys.exit(nc.script_main({"starts": stage_starts, "can_overflow": stage_can_overflow, "can_update": stage_can_update,
                             "session_ends": stage_session_ends, "bus_closes": stage_bus_closes}, "qn_stream_starts_"))
