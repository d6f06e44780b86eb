#!/usr/bin/env python3
"""The stop of a node that has served many clients, against the built qorinet-srv.

Stage "stop": one daemon serves a thousand client sessions one after the other, each approved
on a command connection of its own and ended by the close notice (the next begins once the
node has closed the last one's connection); then SIGTERM, and the daemon ends with status 0
within two seconds, however many sessions it served: a service manager's stop time-out is
shorter than what a stop that grows with every past session would need.

Everything but the sessions and the stop (framing, approval, namespaces, the daemon) is
node_client.py's, beside this script. Exits with 0 when the stage passed and 1 when a check
failed."""
import os
import signal
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

SESSIONS = 1000
# Generous for a sanitized daemon on a loaded machine: its stop takes well under a second.
STOP_SECONDS = 2.0


def served_session(address, port):
    """Approval, then the close notice; returns once the node has closed the connection."""
    control = nc.approve(address, port)
    try:
        control.send(nc.CMD_CLOSE, b"")
        nc.wait_for_end(control.sock, nc.REPLY_SECONDS)
    finally:
        control.sock.close()


def stage_stop(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        started = time.monotonic()
        for n in range(SESSIONS):
            try:
                served_session(address, port)
            except nc.CheckFailed as failure:
                raise nc.CheckFailed("session %d: %s" % (n + 1, failure))
        served = time.monotonic() - started
        pid = daemon.process.pid
        stopping = time.monotonic()
        os.kill(pid, signal.SIGTERM)
        status = nc.wait_for_status(pid, STOP_SECONDS)
        nc.check(status is not None, "qorinet-srv still running %.1f s after SIGTERM, after %d sessions in %.1f s"
                 % (STOP_SECONDS, SESSIONS, served))
        nc.check(status == 0, "qorinet-srv exit status %d after SIGTERM" % status)
        print("%d sessions served in %.1f s, stopped in %.2f s" % (SESSIONS, served, time.monotonic() - stopping))


def main():
    return nc.script_main({"stop": stage_stop}, "qn_served_connections_")


if __name__ == "__main__":
    sys.exit(main())
