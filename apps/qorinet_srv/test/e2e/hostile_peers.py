#!/usr/bin/env python3
"""Unapproved peers that would hold the node, against the built qorinet-srv on simulated boards.

Stage "trickle": two peers connect to the control port and trickle the first seven bytes of
an eight-byte header, one byte every 0.9 s, then connect again and start over. Meanwhile fresh
clients are approved one after the other, and the last one opens board 0 and sends request
after request: every approval and every answer comes within a second, as it would without
those peers.

The framing, the namespaces and the daemon come from node_client.py beside this script.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here."""
import os
import socket
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

TRICKLERS = 2
TRICKLE_GAP_SECONDS = 0.9
ANSWER_SECONDS = 1.0
APPROVALS = 5
REQUEST_SECONDS = 4.0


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


def timed(what, call):
    started = time.monotonic()
    value = call()
    waited = time.monotonic() - started
    nc.check(waited < ANSWER_SECONDS, "%s answered after %.2f s beside trickling peers" % (what, waited))
    return value


def stage_trickle(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        stop = threading.Event()
        failures = []
        peers = [threading.Thread(target=trickle, args=(address, port, stop, failures)) for _ in range(TRICKLERS)]
        for peer in peers:
            peer.start()
        try:
            # Long enough for every peer to be in the middle of a header.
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
            for peer in peers:
                peer.join()
        nc.check(not failures, "; ".join(failures))
        print("%d approvals and %d answers beside %d trickling peers" % (APPROVALS, answers, TRICKLERS))
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def main():
    return nc.script_main({"trickle": stage_trickle}, "qn_hostile_peers_")


if __name__ == "__main__":
    sys.exit(main())
