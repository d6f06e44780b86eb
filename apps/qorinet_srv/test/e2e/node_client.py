#!/usr/bin/env python3
"""A node client that knows only the wire protocol, run against the built qorinet-srv.

Stage "client": start the daemon on simulated boards, find it by discovery, get approved on
the command connection, open and configure board 0, connect the data port and read
SERVER_INFO, read the node information over the local control link, then stop the daemon with
SIGINT and expect status 0.
Stage "samples": the same, and between them set the block size (only that: the block count
is the board's default), update and start board 0, check its sample blocks against AI0's
generator, with consecutive block numbers and the sample-count packets, and stop it.
Stage "sessions": twenty client sessions one after the other against one daemon, each with an
acquisition of board 0 checked sample by sample, ending in turn by the close notice (waiting
for the node to end the data connection, or closing it right away), by the data connection
first, or by resetting both connections; the next session begins at once, and every session's
data connection gets SERVER_INFO at once.
Stage "daemon": the same daemon with --daemon: the starting process ends with 0 once the child
serves (the library started, the node announced), the pid file names the child, which answers
discovery and the local control link, stops on SIGINT with status 0 and removes its pid file.
Stage "boards": every analog-input board of the default node: its "slot:" line names the slot
of its definition; each streams alone (opened, updated, started, its blocks counted, stopped,
closed), then all of them at once, the master started last; every board's blocks arrive
numbered from 0 without a gap, and the master's close leaves its role to the library.

The script puts itself into its own user, network and mount namespaces (loopback up, a fresh
/run), so the fixed ports, the pid file under /var/run and the lock directory under /run touch
nothing of the host; every other path the daemon writes lies in a temporary directory.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here.
Python standard library only; the framing comes from the framing peer of the node protocol."""
import argparse
import contextlib
import math
import os
import pathlib
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[4]
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(ROOT / "lib" / "qorinet_api" / "common" / "src" / "test" / "data"))
import node_frames  # noqa: E402  (the framing peer: message, data_packet, frame_digest)
sys.path.insert(0, str(ROOT / "lib" / "testing"))
from e2e_namespace import (SKIP, NAMESPACE_MARK, enter_namespaces, loopback_up,  # noqa: E402
                           fresh_run_directory, private_namespaces, become_subreaper, wait_for_status)
from daemon_environment import daemon_environment  # noqa: E402
from output_pipe import OutputPipe, written  # noqa: E402

LOOPBACK = "127.0.0.1"
LOCAL_CONTROL_PORT = 9257

# Control commands and the library's command codes used here.
CMD_CLOSE = 1
CMD_SCAN_REQUEST = 2
CMD_SCAN_REPLY = 3
CMD_LOG_SCAN_REQUEST = 4
CMD_LOG_SCAN_REPLY = 5
CMD_CLIENT_INFO = 17
CMD_GET_BOARD_STATUS = 19
CMD_SETPARAM_I32 = 32
CMD_GETPARAM_I32 = 33
CMD_SETPARAMSTRUCT_STR = 48
CMD_GETPARAMSTRUCT_STR = 49
CMD_NODE_INFO = 0x20
REPLY = 0x4000
HEARTBEAT = 0x2000
OPEN_BOARD = 1
CLOSE_BOARD = 2
START_ACQUISITION = 4
STOP_ACQUISITION = 5
UPDATE_PARAM_ALL = 16
BUFFER_ONE_SCAN_SIZE = 42
BUFFER_BLOCK_SIZE = 258
BUFFER_BLOCK_COUNT = 263

BLOCK_SAMPLES = 100
SAMPLE_RATE = 1000
BLOCKS_TO_CHECK = 5
# Bounds of the waits for the daemon, generous for a machine busy with builds: its start (the
# library and its simulated boards come up before discovery answers), each reply, the first
# sample blocks and its stop (the library goes down first).
START_SECONDS = 120
REPLY_SECONDS = 60
STREAM_SECONDS = 120
STOP_SECONDS = 120
# SERVER_INFO is the node's first answer on a data connection of the approved client: a slow
# sanitized daemon on a loaded machine still sends it well within this.
SERVER_INFO_SECONDS = 10
# What a fresh client may wait for an answer while another client or peer works the node. A
# healthy sanitized node answers well within a second, and within 0.8 s on 2 cores that two busy
# loops also hold (1.4 s was seen beside a build); the faults these waits guard held the answer
# 8 s and more. The release daemon's answer within a second is measured by the benchmarks
# (bench/node_answers_bench.cpp).
ANSWER_BOUND_SECONDS = 5.0
SESSIONS = 20
SESSION_BLOCKS = 2
SESSION_ENDINGS = ("close notice, the node ends the data connection", "close notice, then the data connection",
                   "data connection first", "both reset")


class CheckFailed(Exception):
    pass


def check(condition, text):
    if not condition:
        raise CheckFailed(text)


def timed_answer(what, call, waits, beside):
    """What call returns, once it came within ANSWER_BOUND_SECONDS; its wait goes to waits, and
    beside says what ran meanwhile."""
    started = time.monotonic()
    value = call()
    waited = time.monotonic() - started
    waits.append(waited)
    check(waited < ANSWER_BOUND_SECONDS, "%s answered after %.2f s %s" % (what, waited, beside))
    return value


# --- ports --------------------------------------------------------------------------------

def free_port_base(address):
    """A control port whose discovery (+1), log (+5) and data (+10) ports are free as well."""
    for _ in range(50):
        with socket.socket() as s:
            s.bind((address, 0))
            base = s.getsockname()[1]
        if base + 10 > 65535:
            continue
        taken = False
        for offset in (0, 1, 5, 10):
            for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                with socket.socket(socket.AF_INET, kind) as s:
                    try:
                        s.bind((address, base + offset))
                    except OSError:
                        taken = True
        if not taken:
            return base
    raise CheckFailed("no free port range")


# --- framing ------------------------------------------------------------------------------

def recv_exact(sock, count):
    data = bytearray()
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise CheckFailed("connection closed after %d of %d bytes" % (len(data), count))
        data += chunk
    return bytes(data)


def read_message(sock):
    """One framed control message: (command, payload), digest checked."""
    header = recv_exact(sock, 8)
    _, command, length = struct.unpack("<HHI", header)
    check(length <= 16 << 20, "message announces %d bytes" % length)
    payload = recv_exact(sock, length)
    digest = recv_exact(sock, 32)
    check(digest == node_frames.frame_digest(header + payload), "digest mismatch on command 0x%04X" % command)
    return command, payload


def document(elements):
    text = "<Cmd>%s</Cmd>" % "".join("<%s>%s</%s>" % (k, v, k) for k, v in elements)
    return text.encode()


def document_request(xml):
    return struct.pack("<II", 0, len(xml)) + xml


class CommandConnection:
    def __init__(self, address, port, seconds=REPLY_SECONDS, receive_buffer=None):
        """With receive_buffer, the connection's receive buffer holds that many bytes from the
        handshake on, as a client's far away on a slow network does."""
        if receive_buffer is None:
            self.sock = socket.create_connection((address, port), timeout=seconds)
        else:
            self.sock = socket.socket()
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
            self.sock.settimeout(seconds)
            self.sock.connect((address, port))
        self.heartbeats = 0

    def send(self, command, payload):
        self.sock.sendall(node_frames.message(os.getpid() & 0xFFFF, command, payload))

    def request(self, command, payload):
        """Sends one request and returns its reply's payload; heartbeats in between are counted."""
        self.send(command, payload)
        while True:
            reply, answer = read_message(self.sock)
            if reply == command | HEARTBEAT:
                self.heartbeats += 1
                continue
            check(reply == command | REPLY, "command %d answered with 0x%04X" % (command, reply))
            return answer

    def set_i32(self, board, code, value):
        answer = self.request(CMD_SETPARAM_I32, struct.pack("<IIi", board, code, value))
        check(len(answer) == 4, "CMD_SETPARAM_I32 reply of %d bytes" % len(answer))
        return struct.unpack("<i", answer)[0]

    def get_i32(self, board, code):
        answer = self.request(CMD_GETPARAM_I32, struct.pack("<II", board, code))
        check(len(answer) == 16, "CMD_GETPARAM_I32 reply of %d bytes" % len(answer))
        result, echo, value, _ = struct.unpack("<iIiI", answer)
        check(echo == code, "CMD_GETPARAM_I32 echoes code %d for %d" % (echo, code))
        return result, value

    def set_text(self, target, item, value):
        xml = document([("target", target), ("command", item), ("string", value)])
        answer = self.request(CMD_SETPARAMSTRUCT_STR, document_request(xml))
        check(len(answer) == 4, "CMD_SETPARAMSTRUCT_STR reply of %d bytes" % len(answer))
        return struct.unpack("<i", answer)[0]

    def get_text(self, target, item):
        xml = document([("target", target), ("command", item), ("string", "")])
        answer = self.request(CMD_GETPARAMSTRUCT_STR, document_request(xml))
        check(len(answer) >= 8, "CMD_GETPARAMSTRUCT_STR reply of %d bytes" % len(answer))
        result, length = struct.unpack("<iI", answer[:8])
        return result, answer[8:8 + length].decode(errors="replace")

    def close(self):
        try:
            self.send(CMD_CLOSE, b"")
        finally:
            self.sock.close()


def reset(sock):
    """Closes with a reset instead of an orderly end, as a client that crashed would."""
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()


def read_data_packet(sock):
    """One data packet: (flags, board, value, payload); a digest, when flagged, is checked."""
    header = recv_exact(sock, 12)
    magic, flags, board, value, length = struct.unpack("<HBBII", header)
    check(magic == 0xAAAA, "data packet magic 0x%04X" % magic)
    payload = recv_exact(sock, length)
    if flags & 0x80:
        check(recv_exact(sock, 32) == node_frames.frame_digest(header + payload),
              "digest mismatch on data packet value %d" % value)
    return flags, board, value, payload


# --- the node -----------------------------------------------------------------------------

def ai0_generator_sample(k):
    """AI0 of the default simulation with an input other than "Short" runs the simulator's
    sine: a frequency of the sample rate / 100 in whole hertz, 0.8 of the full scale of its
    24-bit converter, sample k at the phase k * 2 pi / (rate / frequency) from the start."""
    frequency = float(SAMPLE_RATE // 100)
    step = 6.283185307179586 / (float(SAMPLE_RATE) / frequency)
    return int(8388607.0 * math.sin(k * step) * 0.8) & 0xFFFFFF


def first_mismatch(payload, scan_size, first_sample):
    """The index of the first scan whose leading 24 bits (AI0, little-endian) differ from the
    generator, or None."""
    for i in range(len(payload) // scan_size):
        got = int.from_bytes(payload[i * scan_size:i * scan_size + 3], "little")
        if got != ai0_generator_sample(first_sample + i):
            return i
    return None


class Daemon:
    """The daemon on simulated boards, every directory it writes in workdir and none of the
    caller's node settings in its environment; environment names replace those directories, and
    with errors_apart its standard error has a file of its own; with piped its standard output
    and error go to pipes apart, whose reader hang_up() takes away; the descriptors of pass_fds
    stay open in the daemon, as a launcher may leave them."""

    def __init__(self, program, workdir, port, extra, environment=None, errors_apart=False, pass_fds=(),
                 piped=False):
        self.workdir = workdir
        self.piped = piped
        if piped:
            self.output, self.errors = OutputPipe(), OutputPipe()
        else:
            self.output = open(os.path.join(workdir, "qorinet-srv.out"), "w+b")
            self.errors = open(os.path.join(workdir, "qorinet-srv.err"), "w+b") if errors_apart else None
        env = daemon_environment()
        for name in ("ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR", "ZORVATEK_QORIN_SYSTEM_DIR",
                     "ZORVATEK_QORIN_HWTEST_DIR", "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE",
                     "ZORVATEK_HOME", "ZORVATEK_WRITEABLE", "HOME", "TMPDIR"):
            path = os.path.join(workdir, name.lower())
            os.makedirs(path, exist_ok=True)
            env[name] = path
        env.update(environment or {})
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        self.process = subprocess.Popen([program, "--debugsim", "--port", str(port)] + extra,
                                        cwd=workdir, env=env, stdin=subprocess.DEVNULL, pass_fds=pass_fds,
                                        stdout=self.output.write_end if piped else self.output,
                                        stderr=self.errors.write_end if piped else self.errors or subprocess.STDOUT)
        if piped:
            self.output.started()
            self.errors.started()

    def hang_up(self):
        """Nobody reads its standard output and error any more."""
        self.output.close()
        self.errors.close()

    def text(self):
        return written(self.output)

    def error_text(self):
        """Standard error; with it in the output, the whole output."""
        return written(self.errors or self.output)

    def address(self, port):
        """The address the daemon serves, from its "Listening on address" line."""
        found = re.search(r"^Listening on address: ([0-9.]+):(\d+), mask: ", self.text(), re.M)
        check(found is not None, "no \"Listening on address\" line")
        check(found.group(2) == str(port), "listening on port %s" % found.group(2))
        return found.group(1)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


LIBRARY_FILES = ("libhxcor_api_x64.so", "hxcor_api_config.xml", "ZkQorin.lst")


def own_program_directory(program, workdir):
    """A directory with the program, the library and its files; the program in it is returned.
    Linked where the file system lets, else copied; the files the library reads are always
    copies, for a stage to change."""
    source = pathlib.Path(program).parent
    target = pathlib.Path(tempfile.mkdtemp(prefix="program_", dir=workdir))
    for name in (pathlib.Path(program).name,) + LIBRARY_FILES:
        if name in ("hxcor_api_config.xml", "ZkQorin.lst"):
            shutil.copyfile(source / name, target / name)
            continue
        try:
            os.link(source / name, target / name)
        except OSError:
            shutil.copy2(source / name, target / name)
    return str(target / pathlib.Path(program).name)


def scan_request(command, address, port):
    """A discovery (CMD_SCAN_REQUEST) or log discovery (CMD_LOG_SCAN_REQUEST) request whose
    net-addr is address, bytes as the document holds them, asking for the reply on port."""
    xml = (b"<Cmd><NetBase><net-addr>%s</net-addr><net-mask>255.0.0.0</net-mask><port>%d</port></NetBase></Cmd>"
           % (address, port))
    return node_frames.message(0x6363, command, struct.pack("<I", len(xml)) + xml)


def discover(port, seconds, ask_seconds=0.5):
    """Discovery requests, one every ask_seconds, until the node answers; returns its
    node-information document."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        s.settimeout(ask_seconds)
        xml = b"<Cmd><NetBase><net-addr>127.0.0.1</net-addr><port>%d</port></NetBase></Cmd>" % s.getsockname()[1]
        request = node_frames.message(0x5151, CMD_SCAN_REQUEST, struct.pack("<I", len(xml)) + xml)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            s.sendto(request, (LOOPBACK, port + 1))
            try:
                datagram = s.recv(65536)
            except socket.timeout:
                continue
            header, payload, digest = datagram[:8], datagram[8:-32], datagram[-32:]
            _, command, length = struct.unpack("<HHI", header)
            check(command == CMD_SCAN_REPLY, "discovery answered with command %d" % command)
            check(length == len(payload) and digest == node_frames.frame_digest(header + payload),
                  "discovery reply framing")
            (text_length,) = struct.unpack("<I", payload[:4])
            check(text_length == len(payload) - 4, "discovery text length")
            return payload[4:].decode()
    raise CheckFailed("no discovery reply within %d s" % seconds)


def check_node_info(text, address, port, ctx):
    root = ET.fromstring(text)
    check(root.tag == "Cmd", "node information root <%s>" % root.tag)
    check(root.findtext("NetBase/net-addr") == address, ctx + ": net-addr %r" % root.findtext("NetBase/net-addr"))
    check(root.findtext("NetBase/ctrl_port") == str(port), ctx + ": ctrl_port")
    check(root.findtext("NetBase/data_port") == str(port + 10), ctx + ": data_port")
    check(root.findtext("Log/log_port") == str(port + 5), ctx + ": log_port")
    check(root.findtext("Node/simulation") == "1", ctx + ": simulation")
    boards = int(root.findtext("Node/board_cnt") or "0")
    check(boards >= 1, ctx + ": board_cnt %d" % boards)
    check(len(root.findall("Node/BoardList/Board")) == boards, ctx + ": one board entry per board")
    return root


def local_node_info():
    with socket.create_connection(("127.0.0.1", LOCAL_CONTROL_PORT), timeout=REPLY_SECONDS) as s:
        s.sendall(node_frames.message(0x7777, CMD_NODE_INFO, b""))
        while True:
            command, payload = read_message(s)
            if command == CMD_NODE_INFO | REPLY:
                break
        (length,) = struct.unpack("<I", payload[:4])
        check(length == len(payload) - 4, "local node-info text length")
        return payload[4:].decode()


def approve(address, port, seconds=REPLY_SECONDS, receive_buffer=None):
    connection = CommandConnection(address, port, seconds, receive_buffer)
    # Not yet approved: any other command is refused and the connection stays pending.
    refused = connection.request(CMD_GETPARAM_I32, struct.pack("<II", 0, BUFFER_ONE_SCAN_SIZE))
    check(struct.unpack("<I", refused[:4])[0] == 700020, "pending connection answered a command")
    xml = document([("Client", "<cmd-version>131586</cmd-version><sw-version>131586</sw-version>"
                                "<net-addr>127.0.0.1</net-addr><net-mask>255.0.0.0</net-mask>"
                                "<ctrl_port>0</ctrl_port><data_port>0</data_port>")])
    answer = connection.request(CMD_CLIENT_INFO, document_request(xml))
    check(len(answer) == 32, "client-info reply of %d bytes" % len(answer))
    status, session = struct.unpack("<iQ", answer[:12])
    check(status == 0 and session != 0, "client-info status %d session %d" % (status, session))
    return connection


def expect(step, result):
    check(result == 0, "%s answered %d" % (step, result))


def open_board(control):
    """Board 0 opened with its defaults and AI0 in use on its generator's input."""
    expect("CMD_OPEN_BOARD", control.set_i32(0, OPEN_BOARD, 0))
    expect("AI0 Used", control.set_text("BoardId0/AI0", "Used", "True"))
    expect("AI0 InputType", control.set_text("BoardId0/AI0", "InputType", "DIFF"))
    expect("AcqProp SampleRate", control.set_text("BoardId0/AcqProp", "SampleRate", str(SAMPLE_RATE)))


def data_connection(address, port):
    """The data connection, checked to begin with SERVER_INFO at once."""
    data = socket.create_connection((address, port + 10), timeout=REPLY_SECONDS)
    data.settimeout(SERVER_INFO_SECONDS)
    try:
        flags, board, value, payload = read_data_packet(data)
    except socket.timeout:
        data.close()
        raise CheckFailed("no SERVER_INFO within %d s" % SERVER_INFO_SECONDS)
    check((flags, board, value, len(payload)) == (0x81, 0, 1, 32), "SERVER_INFO header")
    magic, node, data_port = struct.unpack("<I4sI", payload[:12])
    check(magic == 0x00010300 and node == socket.inet_aton(address) and data_port == port + 10
          and payload[12:] == bytes(20), "SERVER_INFO payload %s" % payload.hex())
    data.settimeout(REPLY_SECONDS)
    return data


def configure_block_size(control):
    """Only the block size is set, as the node's clients do: the block count stays the
    board's default."""
    expect("CMD_BUFFER_BLOCK_SIZE", control.set_i32(0, BUFFER_BLOCK_SIZE, BLOCK_SAMPLES))
    expect("CMD_UPDATE_PARAM_ALL", control.set_i32(0, UPDATE_PARAM_ALL, 0))
    result, block_count = control.get_i32(0, BUFFER_BLOCK_COUNT)
    expect("CMD_BUFFER_BLOCK_COUNT", result)
    check(block_count >= 2, "default block count %d" % block_count)
    result, scan_size = control.get_i32(0, BUFFER_ONE_SCAN_SIZE)
    expect("CMD_BUFFER_ONE_SCAN_SIZE", result)
    check(scan_size > 0, "scan size %d" % scan_size)
    status = control.request(CMD_GET_BOARD_STATUS, struct.pack("<i", 0))
    check(len(status) == 64, "board status reply of %d bytes" % len(status))
    fields = struct.unpack("<i6i", status[:28])
    result, _, status_scan, buffer_bytes, block_bytes, rate, reserved = fields
    check((result, status_scan, buffer_bytes, block_bytes, rate, reserved) ==
          (0, scan_size, block_count * BLOCK_SAMPLES * scan_size, BLOCK_SAMPLES * scan_size, SAMPLE_RATE, 3),
          "board status %r" % (fields,))
    return scan_size


def stream_blocks(control, data, scan_size, blocks_to_check):
    """Board 0 started, its first blocks checked against AI0's generator, then stopped."""
    expect("CMD_START_ACQUISITION", control.set_i32(0, START_ACQUISITION, 0))
    blocks, counts, last_count = 0, 0, -1
    deadline = time.monotonic() + STREAM_SECONDS
    while blocks < blocks_to_check:
        left = deadline - time.monotonic()
        check(left > 0, "%d of %d sample blocks within %d s" % (blocks, blocks_to_check, STREAM_SECONDS))
        data.settimeout(left)
        try:
            flags, board, value, payload = read_data_packet(data)
        except socket.timeout:
            raise CheckFailed("%d of %d sample blocks within %d s" % (blocks, blocks_to_check, STREAM_SECONDS))
        if flags == 0x81 and value == 5:
            # Every board's count follows the data of each transfer: board 0's has counted
            # at least the samples delivered before it.
            check(len(payload) == 8, "sample-count packet of %d bytes" % len(payload))
            if board == 0:
                (count,) = struct.unpack("<q", payload)
                check(count >= max(last_count, blocks * BLOCK_SAMPLES),
                      "sample count %d after %d and %d delivered samples" % (count, last_count, blocks * BLOCK_SAMPLES))
                last_count, counts = count, counts + 1
            continue
        check(flags == 0 and board == 0, "unexpected data packet flags 0x%02X board %d value %d" % (flags, board, value))
        check(value == blocks, "sample block %d arrived as number %d" % (blocks, value))
        check(len(payload) == BLOCK_SAMPLES * scan_size, "sample block of %d bytes" % len(payload))
        first_sample = blocks * BLOCK_SAMPLES
        wrong = first_mismatch(payload, scan_size, first_sample)
        if wrong is not None:
            got = int.from_bytes(payload[wrong * scan_size:wrong * scan_size + 3], "little")
            raise CheckFailed("sample %d is 0x%06X, AI0's generator gives 0x%06X" %
                              (first_sample + wrong, got, ai0_generator_sample(first_sample + wrong)))
        blocks += 1
    check(counts >= 1, "no sample-count packet of board 0 beside the sample blocks")
    expect("CMD_STOP_ACQUISITION", control.set_i32(0, STOP_ACQUISITION, 0))


def configure_and_acquire(control, address, port, samples):
    """Board 0 opened and configured, the data connection up; with samples, the board is
    updated, started, its blocks are streamed and checked, and it is stopped."""
    open_board(control)
    with data_connection(address, port) as data:
        if samples:
            stream_blocks(control, data, configure_block_size(control), BLOCKS_TO_CHECK)


def wait_for_end(sock, seconds):
    """Reads and drops what still arrives until the peer ends the connection."""
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        check(left > 0, "the node did not end the data connection within %d s" % seconds)
        sock.settimeout(left)
        try:
            if not sock.recv(65536):
                return
        except socket.timeout:
            continue
        except ConnectionResetError:
            return


def one_session(address, port, ending):
    """Approval, data connection, an acquisition checked sample by sample, and the end."""
    control = approve(address, port)
    data = None
    try:
        # The node-info text lists the client from its approval on.
        client = ET.fromstring(discover(port, 10)).find("NetClient")
        check(client is not None and client.findtext("net-addr") == LOOPBACK and
              client.findtext("net-mask") == "255.0.0.0", "no NetClient of the approved client in the node-info")
        data = data_connection(address, port)
        open_board(control)
        stream_blocks(control, data, configure_block_size(control), SESSION_BLOCKS)
        expect("CMD_CLOSE_BOARD", control.set_i32(0, CLOSE_BOARD, 0))
        if ending == "close notice, the node ends the data connection":
            control.send(CMD_CLOSE, b"")
            wait_for_end(data, STOP_SECONDS)
            data.close()
            control.sock.close()
        elif ending == "close notice, then the data connection":
            control.close()
            data.close()
        elif ending == "data connection first":
            data.close()
            control.close()
        else:
            reset(data)
            reset(control.sock)
    finally:
        if data is not None:
            data.close()
        control.sock.close()


@contextlib.contextmanager
def serving_daemon(program, workdir, port, pass_fds=(), environment=None, extra=()):
    """The daemon for the duration of a stage, with the options extra; its output is shown when
    the stage fails."""
    daemon = Daemon(program, workdir, port, list(extra), environment=environment, pass_fds=pass_fds)
    try:
        yield daemon
    except BaseException:
        sys.stderr.write("--- qorinet-srv output ---\n%s\n" % daemon.text()[-6000:])
        raise
    finally:
        daemon.kill()


def stop_with_sigint(pid, what):
    os.kill(pid, signal.SIGINT)
    status = wait_for_status(pid, STOP_SECONDS)
    check(status is not None, "%s still running %d s after SIGINT" % (what, STOP_SECONDS))
    check(status == 0, "%s exit status %d after SIGINT" % (what, status))


def stage_sessions(program, workdir, port):
    with serving_daemon(program, workdir, port) as daemon:
        discover(port, START_SECONDS)
        address = daemon.address(port)
        for n in range(SESSIONS):
            ending = SESSION_ENDINGS[n % len(SESSION_ENDINGS)]
            try:
                one_session(address, port, ending)
            except CheckFailed as failure:
                raise CheckFailed("session %d (ending: %s): %s" % (n + 1, ending, failure))
        stop_with_sigint(daemon.process.pid, "qorinet-srv")


BOARD_BLOCKS = 3
CONFIG = ROOT / "data" / "listing" / "hxcor_api_config.xml"


def configured_boards():
    """(enclosure, slot number, operation mode) of each simulated board of the default node, in
    the node's board order: by enclosure, then by slot."""
    boards = ET.parse(CONFIG).getroot().find("Configuration/Simulation/SimulatedBoards")
    return sorted((int(e.findtext("EncNumber")), int(e.findtext("SlotNumber")), e.findtext("OperationMode") or "Master")
                  for e in boards if re.fullmatch(r"ID\d+", e.tag))


def check_slot_lines(daemon, boards):
    for board, (enclosure, slot, _) in enumerate(boards):
        line = re.search(r"^NodeServer: board:%d  -->  name:.*  enc:(-?\d+)  slot:(-?\d+)$" % board,
                         daemon.text(), re.M)
        check(line is not None, "no \"NodeServer: board:%d\" line" % board)
        check((int(line.group(1)), int(line.group(2))) == (enclosure, slot),
              "board %d: enc:%s slot:%s, its definition says %d and %d" % (board, line.group(1), line.group(2),
                                                                          enclosure, slot))


def analog_input_boards(control, count):
    boards = []
    for board in range(count):
        result, text = control.get_text("BoardId%d/ai" % board, "channels")
        if result == 0 and text.strip().isdigit() and int(text) > 0:
            boards.append(board)
    return boards


def configure_board(control, board):
    """Board opened with AI0 in use at the common rate and block size: its scan size (the node
    configures a board's stream only after a successful update)."""
    expect("board %d CMD_OPEN_BOARD" % board, control.set_i32(board, OPEN_BOARD, 0))
    expect("board %d AI0 Used" % board, control.set_text("BoardId%d/AI0" % board, "Used", "True"))
    expect("board %d SampleRate" % board, control.set_text("BoardId%d/AcqProp" % board, "SampleRate", str(SAMPLE_RATE)))
    expect("board %d CMD_BUFFER_BLOCK_SIZE" % board, control.set_i32(board, BUFFER_BLOCK_SIZE, BLOCK_SAMPLES))
    expect("board %d CMD_UPDATE_PARAM_ALL" % board, control.set_i32(board, UPDATE_PARAM_ALL, 0))
    result, scan_size = control.get_i32(board, BUFFER_ONE_SCAN_SIZE)
    expect("board %d CMD_BUFFER_ONE_SCAN_SIZE" % board, result)
    check(scan_size > 0, "board %d scan size %d" % (board, scan_size))
    return scan_size


def count_blocks(data, scan_sizes, blocks_due, numbered_from=None):
    """Sample blocks until every board has delivered its due count: each board's numbered from 0
    (or on from its count in numbered_from, blocks it delivered before) without a gap, of its own
    block size, and its sample count never behind what it delivered. Answers each board's count
    of blocks delivered."""
    blocks = {board: (numbered_from or {}).get(board, 0) for board in scan_sizes}
    due = {board: n + blocks_due for board, n in blocks.items()}
    deadline = time.monotonic() + STREAM_SECONDS
    while any(n < due[board] for board, n in blocks.items()):
        left = deadline - time.monotonic()
        behind = sorted(board for board, n in blocks.items() if n < due[board])
        check(left > 0, "boards %s short of %d blocks within %d s: %r" % (behind, blocks_due, STREAM_SECONDS, blocks))
        data.settimeout(left)
        try:
            flags, board, value, payload = read_data_packet(data)
        except socket.timeout:
            raise CheckFailed("boards %s short of %d blocks within %d s: %r" % (behind, blocks_due, STREAM_SECONDS,
                                                                                blocks))
        if flags == 0x81 and value == 5:
            if board in blocks:
                (count,) = struct.unpack("<q", payload)
                check(count >= blocks[board] * BLOCK_SAMPLES,
                      "board %d counts %d samples after %d blocks" % (board, count, blocks[board]))
            continue
        check(flags == 0 and board in blocks, "unexpected data packet flags 0x%02X board %d" % (flags, board))
        check(value == blocks[board], "board %d: block %d arrived as number %d" % (board, blocks[board], value))
        check(len(payload) == BLOCK_SAMPLES * scan_sizes[board], "board %d: block of %d bytes" % (board, len(payload)))
        blocks[board] += 1
    return blocks


def stage_boards(program, workdir, port):
    definitions = configured_boards()
    with serving_daemon(program, workdir, port) as daemon:
        discover(port, START_SECONDS)
        address = daemon.address(port)
        check_slot_lines(daemon, definitions)
        control = approve(address, port)
        try:
            boards = analog_input_boards(control, len(definitions))
            check(len(boards) >= 2, "analog-input boards %r" % boards)
            masters = [b for b in boards if definitions[b][2] in ("Master", "Timing")]
            check(len(masters) == 1, "one master among the analog-input boards, not %r" % masters)
            with data_connection(address, port) as data:
                for board in boards:
                    try:
                        scan_size = configure_board(control, board)
                        expect("CMD_START_ACQUISITION", control.set_i32(board, START_ACQUISITION, 0))
                        count_blocks(data, {board: scan_size}, BOARD_BLOCKS)
                        expect("CMD_STOP_ACQUISITION", control.set_i32(board, STOP_ACQUISITION, 0))
                        control.set_i32(board, CLOSE_BOARD, 0)
                    except CheckFailed as failure:
                        raise CheckFailed("board %d alone: %s" % (board, failure))
                    result, mode = control.get_text("BoardID%d/AcqProp" % board, "OperationMode")
                    check((result, mode) == (0, definitions[board][2]),
                          "board %d reads OperationMode %r (%d) after its close" % (board, mode, result))
                scan_sizes = {board: configure_board(control, board) for board in boards}
                for board in [b for b in boards if b not in masters] + masters:
                    expect("board %d CMD_START_ACQUISITION" % board, control.set_i32(board, START_ACQUISITION, 0))
                try:
                    count_blocks(data, scan_sizes, BOARD_BLOCKS)
                except CheckFailed as failure:
                    raise CheckFailed("all boards at once: %s" % failure)
                for board in boards:
                    expect("board %d CMD_STOP_ACQUISITION" % board, control.set_i32(board, STOP_ACQUISITION, 0))
                    control.set_i32(board, CLOSE_BOARD, 0)
        finally:
            control.close()
        stop_with_sigint(daemon.process.pid, "qorinet-srv")


def stage_client(program, workdir, port, samples):
    with serving_daemon(program, workdir, port) as daemon:
        text = discover(port, START_SECONDS)
        address = daemon.address(port)
        check_node_info(text, address, port, "discovery")
        control = approve(address, port)
        try:
            configure_and_acquire(control, address, port, samples)
        finally:
            control.close()
        check_node_info(local_node_info(), address, port, "local control link")
        stop_with_sigint(daemon.process.pid, "qorinet-srv")


def check_served_before_the_start_ended(daemon, pid_file):
    """The starting process ended once the daemon served: the library started and the node
    announced, the pid file written."""
    out = daemon.text()
    for line in ("NodeServer: loaded QORIN API succesfully", "EVENT: NODE_ADDED"):
        check(line in out, "the start ended before the daemon printed %r:\n%s" % (line, out[-3000:]))
    check(os.path.isfile(pid_file), "no pid file once the start ended")


def stage_daemon(program, workdir, port):
    become_subreaper()
    pid_file = "/var/run/qorinet-srv.pid"
    check(not os.path.exists(pid_file), "a pid file exists before the start")
    daemon = Daemon(program, workdir, port, ["--daemon"])
    child = None
    try:
        status = wait_for_status(daemon.process.pid, START_SECONDS)
        check(status == 0, "the starting process ended with %r" % status)
        check_served_before_the_start_ended(daemon, pid_file)
        with open(pid_file) as f:
            text = f.read()
        check(text.endswith("\n") and text.strip().isdigit(), "pid file holds %r" % text)
        child = int(text)
        check(child != daemon.process.pid, "the pid file names the starting process")
        os.kill(child, 0)
        check("\n  daemonize: OK\n" in daemon.text(), "no \"  daemonize: OK\" line")
        text = discover(port, START_SECONDS)
        address = daemon.address(port)
        check_node_info(text, address, port, "discovery of the daemon")
        check_node_info(local_node_info(), address, port, "local control link of the daemon")
        stop_with_sigint(child, "daemon")
        child = None
        check(not os.path.exists(pid_file), "the pid file is left after the daemon's clean stop")
    except BaseException:
        sys.stderr.write("--- qorinet-srv output ---\n%s\n" % daemon.text()[-6000:])
        raise
    finally:
        if child is not None:
            os.kill(child, signal.SIGKILL)
            wait_for_status(child, 5)
        daemon.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--stage", choices=("client", "samples", "sessions", "daemon", "boards"), required=True)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)

    status = enter_namespaces()
    if status is not None:
        return status
    in_namespace = os.environ.get(NAMESPACE_MARK) == "1"
    if in_namespace:
        loopback_up()
        fresh_run_directory()
        port = 9237
    elif args.stage == "daemon":
        print("SKIPPED: the pid file lies under /var/run and no private namespace can be made here")
        return SKIP
    else:
        # On the host's loopback: the test holds a lock on the local control port.
        port = free_port_base(LOOPBACK)

    def run(workdir):
        if args.stage == "daemon":
            stage_daemon(args.program, workdir, port)
        elif args.stage == "sessions":
            stage_sessions(args.program, workdir, port)
        elif args.stage == "boards":
            stage_boards(args.program, workdir, port)
        else:
            stage_client(args.program, workdir, port, args.stage == "samples")

    return run_stage(args.stage, "qn_node_client_", run)


def script_main(stages, prefix):
    """The main of a stage script beside this one: its options --program and --stage (a name of
    the table stages, whose functions take the program, a work directory and the port), the
    private namespaces, the daemon's port (the fixed one inside the namespaces, a free one on
    the host, where the test holds a lock on the local control port) and the stage's run."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--stage", choices=tuple(stages), required=True)
    args = parser.parse_args()
    status = enter_namespaces()
    if status is not None:
        return status
    if os.environ.get(NAMESPACE_MARK) == "1":
        loopback_up()
        fresh_run_directory()
        port = 9237
    else:
        port = free_port_base(LOOPBACK)
    stage = stages[args.stage]
    return run_stage(args.stage, prefix, lambda workdir: stage(os.path.abspath(args.program), workdir, port))


def namespace_script_main(stages, prefix, needs):
    """The main of a stage script beside this one whose stages need the private namespaces
    (needs: what for, in the line of a skip): its options --program and --stage (a name of the
    table stages, whose functions take the program and a work directory), the namespaces with
    lo up and a fresh /run, and the stage's run; 77 where the namespaces cannot be made."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--stage", choices=sorted(stages), required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    status = private_namespaces(needs)
    if status is not None:
        return status
    return run_stage(args.stage, prefix, lambda workdir: stages[args.stage](program, workdir))


def written_state(path):
    """What a file holds and when it was written; None when there is none."""
    try:
        with open(path, "rb") as f:
            return f.read(), os.fstat(f.fileno()).st_mtime_ns
    except FileNotFoundError:
        return None


def run_stage(stage, prefix, run):
    """Runs the stage in a temporary directory of its own; prints its outcome and returns the
    script's exit status. A serial-number file that the caller's environment names is the
    caller's: the stage fails when its daemon wrote it."""
    callers_serial = os.environ.get("ZORVATEK_SERIAL_NUMBER_FILE")
    before = written_state(callers_serial) if callers_serial else None
    with tempfile.TemporaryDirectory(prefix=prefix) as workdir:
        started = time.monotonic()
        try:
            run(workdir)
            check(not callers_serial or written_state(callers_serial) == before,
                  "the daemon under test wrote the caller's serial-number file %s" % callers_serial)
        except CheckFailed as failure:
            print("FAILED (%s stage): %s" % (stage, failure))
            return 1
        print("%s stage passed in %.1f s" % (stage, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
