#!/usr/bin/env python3
"""Unapproved peers that would hold the node, against the built qorinet-srv on simulated boards.

In every stage two such peers keep at it on the control port while fresh clients are approved
one after the other, and the last one opens board 0 and sends request after request: every
approval and every answer comes within a second, as it would without those peers.

Stage "trickle": the peers trickle the first seven bytes of an eight-byte header, one byte
every 0.9 s, then connect again and start over.
Stage "rejected": the peers send a client-information message the node refuses, read its
refusal and close notice, and keep the connection open, reading and never closing it, while
they do the same on the next one; the node ends each of them within its drain.
Stage "unread": the peers send request after request without reading the node's answers, and
connect again when the node has closed the connection.

Two stages forge the source of datagrams instead, from addresses of 127.0.0.0/8, the node's
network on loopback. Stage "forged_discovery": a tool that found the node asks discovery every
0.5 s from 127.0.0.1 and is answered while requests from ever new random sources flood the
discovery port. Stage "forged_log_discovery": log discovery requests sent fast from 127.0.0.9,
as a forger would aim the replies at it, are answered no more often than the per-source bound.

Stage "known_forged": twelve addresses of the same network, each known to the node after its
first answer, ask discovery and log discovery as often as the node answers one address (20
times a second, each at gaps of its own), together more than the node answers in all; a tool
asking each service twice a second from 127.0.0.1 is answered beside them.

Stage "connect_flood" floods the data port: two other addresses connect to it 2,000 times a
second, each connection reset by its peer a moment later, while fresh clients are approved one
after the other: each one's data connection brings SERVER_INFO within a second (at once on an
idle node).

The framing, the namespaces and the daemon come from node_client.py beside this script.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here."""
import os
import random
import select
import socket
import struct
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

PEERS = 2
TRICKLE_GAP_SECONDS = 0.9
# A peer that does not read takes a send that waits this long as the node no longer reading.
UNREAD_SEND_SECONDS = 1.0
APPROVALS = 5
REQUEST_SECONDS = 4.0
FORMAT_ERROR = 700015
# The node drains a rejected connection for a second; this leaves room for a busy machine.
DRAIN_BOUND_SECONDS = 5.0
UNREAD_BATCH = 100
# Forged datagrams: the node answers one source at most 20 times a second after a burst of 20.
SOURCE_BURST = 20
SOURCE_PER_SECOND = 20
# Twenty times the overall budget, and little enough that the discovery port's buffer holds a
# tenth of a second of it while a loaded node does not read.
FORGED_PER_SECOND = 2000
# Below this the flood would spend too little of the node's budget to show anything.
FORGED_AT_LEAST_PER_SECOND = 500
TOOL_ASKS = 10
TOOL_ASK_SECONDS = 0.5
# A request the node answers is answered however long a loaded machine takes; one it drops is
# never answered.
TOOL_ANSWER_SECONDS = nc.ANSWER_BOUND_SECONDS
TOOL_ANSWERS_AT_LEAST = 8
# Known forged addresses: each at the per-source bound, twelve of them more than twice the
# overall bound. The tool asks as a discovery tool does; its last answer may take as long as a
# loaded machine needs. The node answers it every time; two of its twenty may be lost as
# datagrams on a machine too loaded for the daemon to read them before its socket's buffer
# fills (when the forged addresses shared the budget first come, first served, it was answered
# about half the time).
KNOWN_FORGED = ["127.0.3.%d" % n for n in range(1, 13)]
KNOWN_FORGED_SETTLE_SECONDS = 2.0
KNOWN_TOOL_ASKS = 20
KNOWN_TOOL_ANSWERS_AT_LEAST = 18
TOTAL_BURST = 100
TOTAL_PER_SECOND = 100
VICTIM = "127.0.0.9"
VICTIM_SECONDS = 3.0
VICTIM_PER_SECOND = 1000
# How long each approval and answer took.
ANSWER_WAITS = []
FLOOD_SOURCES = ("127.0.0.2", "127.0.0.3")
FLOOD_CONNECTS_PER_SECOND = 2000
FLOOD_BATCH_SECONDS = 0.01
FLOOD_ROUNDS = 5
# An idle node greets the data connection in milliseconds, a sanitized one on a loaded machine
# within a few tenths; behind the flood's connections, taken one a pass, it came after 2 s or
# not at all.
FIRST_BYTES_SECONDS = 1.5


def trickle(address, port, stop, failures):
    """Seven bytes of a header, one at a time, then a new connection; until stop is set."""
    header = nc.node_frames.message(0x7171, nc.CMD_CLIENT_INFO, b"")[:7]
    try:
        while not stop.is_set():
            with socket.create_connection((address, port), timeout=nc.REPLY_SECONDS) as peer:
                for byte in header:
                    if stop.wait(TRICKLE_GAP_SECONDS):
                        return
                    try:
                        peer.sendall(bytes([byte]))
                    except OSError:
                        break  # the node gave up on this connection: the next one starts over
    except OSError as error:
        failures.append("a trickling peer could not connect: %s" % error)


def ended_by_node(peer):
    """Reads what has arrived without waiting: True once the node has ended the connection."""
    peer.setblocking(False)
    try:
        while peer.recv(65536, socket.MSG_DONTWAIT):
            pass
        return True
    except BlockingIOError:
        return False
    except ConnectionResetError:
        return True


def rejected(address, port, stop, failures):
    """A refused client information, its refusal and close notice read, and the connection held
    open until the node ends it; meanwhile the next one; until stop is set."""
    request = nc.node_frames.message(0x7272, nc.CMD_CLIENT_INFO, nc.document_request(b"<Cmd><Nobody/></Cmd>"))
    held = []
    try:
        while not stop.is_set():
            peer = socket.create_connection((address, port), timeout=nc.REPLY_SECONDS)
            held.append((peer, time.monotonic()))
            peer.sendall(request)
            command, answer = nc.read_message(peer)
            if command != nc.CMD_CLIENT_INFO | nc.REPLY or struct.unpack("<i", answer[:4])[0] != FORMAT_ERROR:
                failures.append("a refused client information answered with 0x%04X %r" % (command, answer[:4]))
                return
            command, _ = nc.read_message(peer)
            if command != nc.CMD_CLOSE:
                failures.append("the refusal followed by 0x%04X instead of the close notice" % command)
                return
            still_open = []
            for sock, since in held:
                if ended_by_node(sock):
                    sock.close()
                elif time.monotonic() - since > DRAIN_BOUND_SECONDS:
                    failures.append("a rejected connection still open %.0f s after its refusal" % DRAIN_BOUND_SECONDS)
                    return
                else:
                    still_open.append((sock, since))
            held = still_open
    except (OSError, nc.CheckFailed) as error:
        failures.append("a rejected peer: %s" % error)
    finally:
        for sock, _ in held:
            sock.close()


def held_until_ended(peer, stop):
    """Keeps the connection open, nothing read, until the node ends it or stop is set."""
    watch = select.poll()
    watch.register(peer, select.POLLRDHUP)
    while not stop.is_set() and not watch.poll(100):
        pass


def unread(address, port, stop, failures):
    """Batches of requests other than the client information, never an answer read, and a new
    connection when the node has ended one; until stop is set."""
    request = nc.node_frames.message(0x7373, nc.CMD_GETPARAM_I32, struct.pack("<II", 0, nc.BUFFER_BLOCK_COUNT))
    batch = request * UNREAD_BATCH
    try:
        while not stop.is_set():
            with socket.create_connection((address, port), timeout=nc.REPLY_SECONDS) as peer:
                peer.settimeout(UNREAD_SEND_SECONDS)
                try:
                    while not stop.is_set():
                        peer.sendall(batch)
                except socket.timeout:
                    # The node reads no more: the connection stays, as a peer that does not
                    # read leaves it, until the node ends it.
                    held_until_ended(peer, stop)
                except OSError:
                    pass  # the node ended it
    except OSError as error:
        failures.append("a peer that does not read could not connect: %s" % error)


def connect_flood(address, port, source, stop, made):
    """Connections from source to the port at its share of the flood's rate, never waited for,
    each batch reset once the next has gone out; until stop is set."""
    per_batch = max(1, int(FLOOD_CONNECTS_PER_SECOND * FLOOD_BATCH_SECONDS) // len(FLOOD_SOURCES))
    previous = []
    due = time.monotonic()
    while not stop.is_set():
        batch = []
        for _ in range(per_batch):
            peer = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            peer.setblocking(False)
            peer.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            peer.bind((source, 0))
            peer.connect_ex((address, port))
            batch.append(peer)
        for peer in previous:
            peer.close()
        previous = batch
        made.append(per_batch)
        due = max(due + FLOOD_BATCH_SECONDS, time.monotonic() - FLOOD_BATCH_SECONDS)
        stop.wait(max(0.0, due - time.monotonic()))
    for peer in previous:
        peer.close()


def first_bytes_of_data_connection(address, port):
    """A fresh client approved; the seconds from its data connect to the first bytes there."""
    control = nc.approve(address, port)
    try:
        started = time.monotonic()
        try:
            with socket.create_connection((address, port + 10), timeout=nc.SERVER_INFO_SECONDS) as data:
                nc.check(data.recv(1) != b"", "the data connection closed before its first bytes")
                waited = time.monotonic() - started
        except socket.timeout:
            raise nc.CheckFailed("no bytes on the data connection within %d s" % nc.SERVER_INFO_SECONDS)
        control.send(nc.CMD_CLOSE, b"")
        nc.wait_for_end(control.sock, nc.REPLY_SECONDS)
    finally:
        control.sock.close()
    return waited


def stage_connect_flood(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        idle = first_bytes_of_data_connection(address, port)
        stop = threading.Event()
        made = []
        flooders = [threading.Thread(target=connect_flood, args=(address, port + 10, source, stop, made))
                    for source in FLOOD_SOURCES]
        for thread in flooders:
            thread.start()
        try:
            time.sleep(1.0)  # the flood under way
            flooded = time.monotonic()
            rounds = [first_bytes_of_data_connection(address, port) for _ in range(FLOOD_ROUNDS)]
            rate = sum(made) / (time.monotonic() - flooded + 1.0)
        finally:
            stop.set()
            for thread in flooders:
                thread.join()
        print("first bytes of the data connection: %.3f s idle, %s s beside %.0f connects a second"
              % (idle, " ".join("%.3f" % r for r in rounds), rate))
        for n, waited in enumerate(rounds):
            nc.check(waited < FIRST_BYTES_SECONDS, "round %d: the data connection's first bytes after %.2f s beside "
                     "the connect flood" % (n + 1, waited))
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# "Within a second" above is the release daemon's figure; a sanitized one on a loaded machine
# gets nc.ANSWER_BOUND_SECONDS.
def timed(what, call):
    return nc.timed_answer(what, call, ANSWER_WAITS, "beside the peers")


def beside_peers(program, workdir, port, peer, what):
    """Approvals one after the other and the last client's requests, each answered within a
    second, while the peers run."""
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        stop = threading.Event()
        failures = []
        peers = [threading.Thread(target=peer, args=(address, port, stop, failures)) for _ in range(PEERS)]
        for thread in peers:
            thread.start()
        try:
            # Long enough for every peer to be at it.
            time.sleep(2 * TRICKLE_GAP_SECONDS)
            for n in range(APPROVALS):
                control = timed("approval %d" % (n + 1), lambda: nc.approve(address, port))
                if n + 1 < APPROVALS:
                    # The next approval once the node has ended this session.
                    control.send(nc.CMD_CLOSE, b"")
                    nc.wait_for_end(control.sock, nc.REPLY_SECONDS)
                    control.sock.close()
            try:
                nc.expect("CMD_OPEN_BOARD", control.set_i32(0, nc.OPEN_BOARD, 0))
                answers = 0
                deadline = time.monotonic() + REQUEST_SECONDS
                while time.monotonic() < deadline:
                    # The reply's layout and code are checked; its value is the board's business.
                    timed("request %d of the approved client" % (answers + 1),
                          lambda: control.get_i32(0, nc.BUFFER_BLOCK_COUNT))
                    answers += 1
            finally:
                control.close()
        finally:
            stop.set()
            for thread in peers:
                thread.join()
        nc.check(not failures, "; ".join(failures))
        print("%d approvals and %d answers beside %d %s peers, the slowest after %.2f s" %
              (APPROVALS, answers, PEERS, what, max(ANSWER_WAITS)))
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def forge_discovery(port, stop, sent):
    """Discovery requests, each from a new random source of 127.0.0.0/8, FORGED_PER_SECOND of
    them until stop is set; sent[0] counts them."""
    xml = b"<Cmd><NetBase><net-addr>127.0.0.1</net-addr></NetBase></Cmd>"
    request = nc.node_frames.message(0x6161, nc.CMD_SCAN_REQUEST, struct.pack("<I", len(xml)) + xml)
    sources = random.Random(0x5eed)
    started = time.monotonic()
    while not stop.is_set():
        if sent[0] >= (time.monotonic() - started) * FORGED_PER_SECOND:
            time.sleep(0.001)
            continue
        source = "127.%d.%d.%d" % (sources.randrange(1, 255), sources.randrange(256), sources.randrange(1, 255))
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as forged:
            forged.bind((source, 0))
            forged.sendto(request, (nc.LOOPBACK, port + 1))
        sent[0] += 1


def answered_once(port):
    """One discovery request from 127.0.0.1, never repeated: True when the node answered it."""
    try:
        nc.discover(port, TOOL_ANSWER_SECONDS, ask_seconds=TOOL_ANSWER_SECONDS)
        return True
    except nc.CheckFailed:
        return False


def stage_forged_discovery(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)  # the tool found the node
        stop = threading.Event()
        sent = [0]
        forger = threading.Thread(target=forge_discovery, args=(port, stop, sent))
        started = time.monotonic()
        forger.start()
        try:
            time.sleep(TOOL_ASK_SECONDS)  # the flood under way
            answers = sum(1 for _ in range(TOOL_ASKS) if answered_once(port))
        finally:
            stop.set()
            forger.join()
        forged_rate = sent[0] / (time.monotonic() - started)
        nc.check(forged_rate >= FORGED_AT_LEAST_PER_SECOND,
                 "only %.0f forged requests a second were sent: no flood" % forged_rate)
        nc.check(answers >= TOOL_ANSWERS_AT_LEAST, "the tool was answered %d of %d times beside %.0f forged "
                 "requests a second" % (answers, TOOL_ASKS, forged_rate))
        print("the tool answered %d of %d times beside %.0f forged requests a second" %
              (answers, TOOL_ASKS, forged_rate))
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def scan_replies(sock, command):
    """Replies of the command that have arrived on sock, read without waiting."""
    replies = 0
    while True:
        try:
            datagram = sock.recv(65536, socket.MSG_DONTWAIT)
        except BlockingIOError:
            return replies
        nc.check(struct.unpack("<HHI", datagram[:8])[1] == command, "scan reply command")
        replies += 1


def stage_forged_log_discovery(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as victim:
            victim.bind((VICTIM, 0))
            request = nc.scan_request(nc.CMD_LOG_SCAN_REQUEST, VICTIM.encode(), victim.getsockname()[1])
            sent = replies = 0
            started = time.monotonic()
            while time.monotonic() - started < VICTIM_SECONDS:
                if sent < (time.monotonic() - started) * VICTIM_PER_SECOND:
                    victim.sendto(request, (nc.LOOPBACK, port + 3))
                    sent += 1
                else:
                    time.sleep(0.001)
                replies += scan_replies(victim, nc.CMD_LOG_SCAN_REPLY)
            time.sleep(TOOL_ASK_SECONDS)  # the last requests answered
            replies += scan_replies(victim, nc.CMD_LOG_SCAN_REPLY)
            elapsed = time.monotonic() - started
        bound = SOURCE_BURST + SOURCE_PER_SECOND * elapsed + 1
        nc.check(replies >= SOURCE_BURST, "%d log discovery replies of %d requests" % (replies, sent))
        nc.check(replies <= bound, "%d log discovery replies to %s in %.1f s (%d requests), above %.0f" %
                 (replies, VICTIM, elapsed, sent, bound))
        print("%d log discovery replies to %d requests from %s in %.1f s" % (replies, sent, VICTIM, elapsed))
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


class ScanPeer:
    """A socket on address that asks one scan service for replies to itself."""

    def __init__(self, address, service_port, command):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((address, 0))
        self.service_port = service_port
        self.reply_command = command + 1
        self.request = nc.scan_request(command, address.encode(), self.sock.getsockname()[1])
        self.replies = 0

    def ask(self):
        self.sock.sendto(self.request, (nc.LOOPBACK, self.service_port))

    def take_replies(self):
        self.replies += scan_replies(self.sock, self.reply_command)
        return self.replies


def forge_known(peers, stop, sent):
    """Each peer asks SOURCE_PER_SECOND times a second on average, at gaps drawn anew each time
    as independent senders keep them, until stop is set; sent[0] counts the requests. A late
    request does not make up for what it missed: no peer asks faster."""
    gap = 1.0 / SOURCE_PER_SECOND
    gaps = random.Random(0x5eed)
    due = [time.monotonic() + gaps.uniform(0.0, gap) for _ in peers]
    while not stop.is_set():
        n = min(range(len(peers)), key=due.__getitem__)
        stop.wait(max(0.0, due[n] - time.monotonic()))
        peers[n].ask()
        peers[n].take_replies()
        sent[0] += 1
        due[n] = max(due[n] + gaps.uniform(0.0, 2 * gap), time.monotonic())


def await_replies(peers, count, seconds):
    """Waits until every peer has count replies, at most seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and any(peer.take_replies() < count for peer in peers):
        time.sleep(0.05)


def stage_known_forged(program, workdir, port):
    services = (("discovery", port + 1, nc.CMD_SCAN_REQUEST), ("log discovery", port + 3, nc.CMD_LOG_SCAN_REQUEST))
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        tools = [ScanPeer(nc.LOOPBACK, service_port, command) for _, service_port, command in services]
        forged = [[ScanPeer(address, service_port, command) for address in KNOWN_FORGED]
                  for _, service_port, command in services]
        try:
            for tool in tools:  # the tools found the node
                tool.ask()
            await_replies(tools, 1, TOOL_ANSWER_SECONDS)
            nc.check(all(tool.replies == 1 for tool in tools), "a tool was not answered before the forged peers")
            for tool in tools:
                tool.replies = 0
            stop = threading.Event()
            sent = [0]
            forger = threading.Thread(target=forge_known, args=([p for group in forged for p in group], stop, sent))
            started = time.monotonic()
            forger.start()
            try:
                time.sleep(KNOWN_FORGED_SETTLE_SECONDS)  # every forged address known and at it
                asking = time.monotonic()
                for n in range(KNOWN_TOOL_ASKS):
                    stop.wait(max(0.0, asking + n * TOOL_ASK_SECONDS - time.monotonic()))
                    for tool in tools:
                        tool.ask()
                        tool.take_replies()
                stop.wait(TOOL_ASK_SECONDS)
            finally:
                stop.set()
                forger.join()
            forged_rate = sent[0] / len(services) / (time.monotonic() - started)
            await_replies(tools, KNOWN_TOOL_ASKS, TOOL_ANSWER_SECONDS)
            elapsed = time.monotonic() - started
            for (what, _, _), tool, group in zip(services, tools, forged):
                replies = sum(peer.take_replies() for peer in group)
                print("%s: the tool answered %d of %d times beside %d known addresses asking %.0f times a second "
                      "in all, which got %d replies in %.1f s" % (what, tool.replies, KNOWN_TOOL_ASKS, len(group),
                                                                  forged_rate, replies, elapsed))
                nc.check(replies <= TOTAL_BURST + TOTAL_PER_SECOND * elapsed,
                         "%s: %d replies to the forged addresses in %.1f s" % (what, replies, elapsed))
            nc.check(forged_rate >= 0.8 * SOURCE_PER_SECOND * len(KNOWN_FORGED),
                     "only %.0f forged requests a second were sent to each service" % forged_rate)
            for (what, _, _), tool in zip(services, tools):
                nc.check(tool.replies >= KNOWN_TOOL_ANSWERS_AT_LEAST, "%s: the tool was answered %d of %d times "
                         "beside %d known forged addresses" % (what, tool.replies, KNOWN_TOOL_ASKS,
                                                               len(KNOWN_FORGED)))
        finally:
            for peer in tools + [p for group in forged for p in group]:
                peer.sock.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def main():
    stages = {"trickle": (trickle, "trickling"), "rejected": (rejected, "rejected"), "unread": (unread, "unread")}
    table = {name: (lambda program, workdir, port, peer=peer, what=what:
                    beside_peers(program, workdir, port, peer, what))
             for name, (peer, what) in stages.items()}
    table.update({"forged_discovery": stage_forged_discovery, "forged_log_discovery": stage_forged_log_discovery,
                  "known_forged": stage_known_forged, "connect_flood": stage_connect_flood})
    return nc.script_main(table, "qn_hostile_peers_")


if __name__ == "__main__":
    sys.exit(main())
