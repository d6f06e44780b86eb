#!/usr/bin/env python3
"""Starts that cannot stream and streams that end, as a client of the built qorinet-srv sees them.

Stage "starts", on one daemon of the default simulated node:
- with a second board set to OperationMode Master beside board 0, the master, the start of
  either answers ERROR_OPERATIONMODE_NOT_VALID and no unit comes; with it a slave again, both
  start and board 1's blocks arrive;
- board 0 at 200,000 S/s with blocks of 100 scans, whose default ring of 32 blocks holds 16 ms,
  starts with a ring of the 200 blocks that hold 100 ms and streams two seconds of samples
  without a gap or a stream end; with blocks of 10 scans no ring the board takes holds that, and
  the start answers ERR_BUFFER_INVALID_BLOCK_COUNT without acquiring;
- a board with no channel in use answers its start with ERR_DAQ_CHANNEL_NOT_ASSIGNED and does not
  acquire; with AI0 in use it streams;
- board 0, the master, started first streams, and board 1, its slave, started while it acquires
  answers 0 and joins the stream: its blocks arrive from the first and the master's go on.
Stage "can_update": board 5, the CAN board, which has no sample stream, is opened, updated and
closed, and no log, the daemon's or the library's, holds a record at ERROR: the board's
configuration for the data stream is no fault.
Stage "can_overflow": board 5's classic CAN channel 0 in loop-back; ten frames written come back
whole, then frames written faster than the node reads them overflow the simulated receive ring,
and the CAN stream ends with a unit whose first word is ERR_STATUS_OVERWRITE, as a board's own
overwritten ring ends it.

Everything but the stages (framing, approval, namespaces, the daemon) is node_client.py's,
beside this script. Exits with 0 when the stage passed, 1 when a check failed, 77 when the
private namespaces cannot be made."""
import functools
import os
import socket
import struct
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402
from node_client import CheckFailed, check, expect  # noqa: E402
from healthy_session import error_records  # noqa: E402

ERROR_OPERATIONMODE_NOT_VALID = 190612
ERR_BUFFER_INVALID_BLOCK_COUNT = 0x0701
ERR_DAQ_CHANNEL_NOT_ASSIGNED = 0x0204
ERR_STATUS_OVERWRITE = 0x0903
CMD_ACT_SAMPLE_COUNT = 10
CAN_BOARD = 5
CMD_CAN_OPEN, CMD_CAN_CLOSE, CMD_CAN_START, CMD_CAN_STOP, CMD_CAN_WRITE = 80, 81, 84, 85, 87
CAN_WIRE_FRAME_BYTES = 112
CAN_RECORD_BYTES = 104
CAN_IDENTIFIER = 0x123
FAST_RATE = 200000
# Blocks a client reads to see a stream run whole: two seconds at the fast rate.
FAST_BLOCKS = 2 * FAST_RATE // nc.BLOCK_SAMPLES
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


def no_unit_within(data, seconds, stopped):
    """Nothing but sample counts and what the stopped streams still had under way on the data
    connection for the time."""
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return
        data.settimeout(left)
        try:
            flags, board, value, payload = nc.read_data_packet(data)
        except socket.timeout:
            return
        check((flags == 0x81 and value == 5) or stopped.takes(flags, board, value, payload),
              "a unit of board %d (flags 0x%02X value %d) after a refused start" % (board, flags, value))


def drain(data, stopped):
    """What the stopped streams of earlier steps still had under way, until nothing comes for a
    while."""
    deadline = time.monotonic() + nc.STREAM_SECONDS
    while True:
        check(time.monotonic() < deadline, "units still come %d s after the streams stopped" % nc.STREAM_SECONDS)
        data.settimeout(QUIET_SECONDS)
        try:
            flags, board, value, payload = nc.read_data_packet(data)
        except socket.timeout:
            return
        check(flags & 0x80 or stopped.takes(flags, board, value, payload),
              "board %d: block %d after its stream stopped, out of its numbering" % (board, value))


def set_board(control, board, rate=nc.SAMPLE_RATE, block=nc.BLOCK_SAMPLES, mode=None, used=True):
    """The board opened, with AI0 in use or none of its sampled channels, at the rate and block
    size, updated; its scan size (0 without a scan)."""
    expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, nc.OPEN_BOARD, 0))
    if used:
        expect("board %d AI0 Used" % board, control.set_text("BoardId%d/AI0" % board, "Used", "True"))
    else:
        for counted, kind in SAMPLED_KINDS:
            result, text = control.get_text("BoardId%d/%s" % (board, counted), "channels")
            for channel in range(int(text) if result == 0 else 0):
                expect("board %d %s%d Used" % (board, kind, channel),
                       control.set_text("BoardId%d/%s%d" % (board, kind, channel), "Used", "False"))
    if mode is not None:
        expect("board %d OperationMode" % board, control.set_text("BoardId%d/AcqProp" % board, "OperationMode", mode))
    expect("board %d SampleRate" % board, control.set_text("BoardId%d/AcqProp" % board, "SampleRate", str(rate)))
    check(control.get_text("BoardId%d/AcqProp" % board, "SampleRate") == (0, str(rate)),
          "board %d reads another rate than %d" % (board, rate))
    expect("board %d CMD_BUFFER_BLOCK_SIZE" % board, control.set_i32(board, nc.BUFFER_BLOCK_SIZE, block))
    expect("board %d CMD_UPDATE_PARAM_ALL" % board, control.set_i32(board, nc.UPDATE_PARAM_ALL, 0))
    result, scan_size = control.get_i32(board, nc.BUFFER_ONE_SCAN_SIZE)
    return scan_size if result == 0 else 0


def stop_and_close(control, *boards):
    for board in boards:
        control.set_i32(board, nc.STOP_ACQUISITION, 0)
        expect("board %d CMD_CLOSE_BOARD" % board, control.set_i32(board, nc.CLOSE_BOARD, 0))


def refused_start(control, data, board, code, what, stopped):
    check(control.set_i32(board, nc.START_ACQUISITION, 0) == code, "%s: the start of board %d is not answered %d" %
          (what, board, code))
    result, count = control.get_i32(board, CMD_ACT_SAMPLE_COUNT)
    check((result, count) == (0, 0), "%s: board %d counts %d samples (%d) after its refused start" %
          (what, board, count, result))
    no_unit_within(data, QUIET_SECONDS, stopped)


def two_masters(control, data, stopped):
    scan_sizes = {0: set_board(control, 0, mode="Master")}
    set_board(control, 1, mode="Master")
    check(control.get_text("BoardId1/AcqProp", "OperationMode") == (0, "Master"), "board 1 does not read Master")
    for board in (1, 0):
        refused_start(control, data, board, ERROR_OPERATIONMODE_NOT_VALID, "two Master boards", stopped)
    scan_sizes[1] = set_board(control, 1, mode="Slave")
    expect("board 1 CMD_START_ACQUISITION", control.set_i32(1, nc.START_ACQUISITION, 0))
    expect("board 0 CMD_START_ACQUISITION", control.set_i32(0, nc.START_ACQUISITION, 0))
    try:
        delivered = nc.count_blocks(data, scan_sizes, nc.BLOCKS_TO_CHECK)
    except CheckFailed as failure:
        raise CheckFailed("board 1 behind its one master: %s" % failure)
    stop_and_close(control, 1, 0)
    for board, blocks in delivered.items():
        stopped.stopped(board, blocks, nc.BLOCK_SAMPLES * scan_sizes[board])


def master_first(control, data, stopped):
    drain(data, stopped)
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


def fast_rate(control, data, stopped):
    drain(data, stopped)
    scan_size = set_board(control, 0, rate=FAST_RATE)
    result, blocks = control.get_i32(0, nc.BUFFER_BLOCK_COUNT)
    check((result, blocks) == (0, 32), "the default ring is %d blocks (%d)" % (blocks, result))
    expect("CMD_START_ACQUISITION at %d S/s" % FAST_RATE, control.set_i32(0, nc.START_ACQUISITION, 0))
    result, blocks = control.get_i32(0, nc.BUFFER_BLOCK_COUNT)
    check((result, blocks) == (0, 200), "the ring of a start at %d S/s is %d blocks (%d)" % (FAST_RATE, blocks, result))
    try:
        delivered = nc.count_blocks(data, {0: scan_size}, FAST_BLOCKS)
    except CheckFailed as failure:
        raise CheckFailed("%d S/s with blocks of %d: %s" % (FAST_RATE, nc.BLOCK_SAMPLES, failure))
    stop_and_close(control, 0)
    stopped.stopped(0, delivered[0], nc.BLOCK_SAMPLES * scan_size)
    drain(data, stopped)

    set_board(control, 0, rate=FAST_RATE, block=10)
    refused_start(control, data, 0, ERR_BUFFER_INVALID_BLOCK_COUNT, "blocks of 10 scans at %d S/s" % FAST_RATE,
                  stopped)
    stop_and_close(control, 0)


def nothing_to_acquire(control, data, stopped):
    check(set_board(control, 1, used=False) == 0, "board 1 has a scan with no channel in use")
    refused_start(control, data, 1, ERR_DAQ_CHANNEL_NOT_ASSIGNED, "no channel in use", stopped)
    scan_size = set_board(control, 1)
    expect("board 1 CMD_START_ACQUISITION with AI0", control.set_i32(1, nc.START_ACQUISITION, 0))
    delivered = nc.count_blocks(data, {1: scan_size}, nc.BLOCKS_TO_CHECK)
    stop_and_close(control, 1)
    stopped.stopped(1, delivered[1], nc.BLOCK_SAMPLES * scan_size)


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
    stopped = StoppedStreams()
    steps = (two_masters, fast_rate, nothing_to_acquire, master_first)
    run_client(program, workdir, port, [functools.partial(step, stopped=stopped) for step in steps])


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
                check(board == CAN_BOARD and len(payload) == 32, "CAN stream end of board %d, %d bytes" %
                      (board, len(payload)))
                self.ended = struct.unpack_from("<i", payload)[0]


def can_overflow(control, data):
    expect("CMD_OPEN_BOARD", control.set_i32(CAN_BOARD, nc.OPEN_BOARD, 0))
    for item in ("Used", "Loopback"):
        expect("CAN0 " + item, control.set_text("BoardID%d/CAN0" % CAN_BOARD, item, "True"))
    expect("CMD_UPDATE_PARAM_ALL", control.set_i32(CAN_BOARD, nc.UPDATE_PARAM_ALL, 0))
    expect("CMD_START_ACQUISITION", control.set_i32(CAN_BOARD, nc.START_ACQUISITION, 0))
    expect("CMD_CAN_OPEN", can_result(control, CMD_CAN_OPEN, CAN_BOARD))
    expect("CMD_CAN_START", can_result(control, CMD_CAN_START, CAN_BOARD, 0))
    reader = CanReader(data)
    expect("ten frames written", can_write(control, 10))
    deadline = time.monotonic() + nc.REPLY_SECONDS
    while reader.frames < 10 and time.monotonic() < deadline:
        time.sleep(0.05)
        reader.take()
    check((reader.frames, reader.ended) == (10, None), "%d of 10 frames came back, stream end %r" %
          (reader.frames, reader.ended))

    deadline = time.monotonic() + OVERFLOW_SECONDS
    while reader.ended is None and time.monotonic() < deadline:
        expect("500 frames written", can_write(control, 500))
        reader.take()
    check(reader.ended == ERR_STATUS_OVERWRITE, "no CAN stream end with ERR_STATUS_OVERWRITE within %d s of "
          "frames written faster than read (end: %r)" % (OVERFLOW_SECONDS, reader.ended))
    can_result(control, CMD_CAN_STOP, CAN_BOARD, 0)
    can_result(control, CMD_CAN_CLOSE, CAN_BOARD)
    stop_and_close(control, CAN_BOARD)


def stage_can_overflow(program, workdir, port):
    run_client(program, workdir, port, (can_overflow,))


if __name__ == "__main__":
    sys.exit(nc.script_main({"starts": stage_starts, "can_overflow": stage_can_overflow, "can_update": stage_can_update},
                            "qn_stream_starts_"))
