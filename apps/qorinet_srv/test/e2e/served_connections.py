#!/usr/bin/env python3
"""The stop of a node that has served many clients, against the built qorinet-srv.

Stage "stop": one daemon serves a thousand client sessions one after the other, each approved
on a command connection of its own and ended by the close notice (the next begins once the
node has closed the last one's connection); then SIGTERM, and the daemon ends with status 0
within two seconds, however many sessions it served: a service manager's stop time-out is
shorter than what a stop that grows with every past session would need.

Stage "inherited": the daemon starts with 1,030 descriptors left open by its launcher, so that
every socket it opens is numbered beyond select's range of 1,024; with 40 idle connections held
on its control port it is discovered, a fresh client is approved and answered within seconds,
its data connection begins with SERVER_INFO and the local control link answers, as on any node.

Everything but the sessions and the stop (framing, approval, namespaces, the daemon) is
node_client.py's, beside this script. Exits with 0 when the stage passed and 1 when a check
failed."""
import os
import resource
import signal
import socket
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

SESSIONS = 1000
# Generous for a sanitized daemon on a loaded machine: its stop takes well under a second.
STOP_SECONDS = 2.0
INHERITED_DESCRIPTORS = 1030
IDLE_CONNECTIONS = 40
# A fresh client of a healthy node is answered in milliseconds; before, never.
ANSWER_SECONDS = nc.ANSWER_BOUND_SECONDS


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


def inherited_descriptors(count):
    """count open descriptors of /dev/null; the limit of open files of this process, and so of
    the daemon it starts, raised to leave the daemon room above them."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = count + 1024
    nc.check(hard == resource.RLIM_INFINITY or hard >= wanted,
             "the hard limit of open files (%d) leaves no room for %d inherited descriptors" % (hard, count))
    if soft != resource.RLIM_INFINITY and soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
    return [os.open(os.devnull, os.O_RDONLY) for _ in range(count)]


def stage_inherited(program, workdir, port):
    inherited = inherited_descriptors(INHERITED_DESCRIPTORS)
    try:
        with nc.serving_daemon(program, workdir, port, pass_fds=inherited) as daemon:
            nc.discover(port, nc.START_SECONDS)
            address = daemon.address(port)
            idle = [socket.create_connection((address, port), timeout=nc.REPLY_SECONDS)
                    for _ in range(IDLE_CONNECTIONS)]
            try:
                started = time.monotonic()
                try:
                    control = nc.approve(address, port, ANSWER_SECONDS)
                    # The reply's layout is checked; its value is the board's business.
                    control.get_i32(0, nc.BUFFER_ONE_SCAN_SIZE)
                except socket.timeout:
                    raise nc.CheckFailed("a fresh client not answered within %.0f s beside %d idle connections"
                                         % (ANSWER_SECONDS, IDLE_CONNECTIONS))
                waited = time.monotonic() - started
                try:
                    nc.data_connection(address, port).close()
                finally:
                    control.close()
            finally:
                for sock in idle:
                    sock.close()
            nc.check_node_info(nc.local_node_info(), address, port, "local control link")
            print("with %d inherited descriptors a fresh client approved and answered in %.3f s"
                  % (INHERITED_DESCRIPTORS, waited))
            nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    finally:
        for descriptor in inherited:
            os.close(descriptor)


def main():
    return nc.script_main({"stop": stage_stop, "inherited": stage_inherited}, "qn_served_connections_")


if __name__ == "__main__":
    sys.exit(main())
