#!/usr/bin/env python3
"""qorinet-srv started as a new user would get it wrong: every case ends the daemon within a
bounded wait with exit status 1 and a standard-error line that names what failed and its input,
and nothing on its standard output says that it serves.

Stage "ports": the control (9237), data (9247) and log (9242) ports and the local control port
(9257) taken by a plain TCP socket, the discovery (9238) and log discovery (9240) ports by a
plain UDP socket; the line names the address, the port and the reason.
Stage "instance": a second qorinet-srv on the port of one that serves is refused, naming the
process that runs and its lock file.
Stage "config": the library's hxcor_api_config.xml cut in half, and a text that is not XML.
Stage "listing": the library's ZkQorin.lst missing, cut short, and random bytes.
Stage "folders": ZORVATEK_HOME, ZORVATEK_WRITEABLE, ZORVATEK_PERSISTANCE,
ZORVATEK_QORIN_CONFIG_DIR and HOME inside a read-only mount, and a --log word that names no
level: the warnings name the log folder with the system's reason, and the level taken.
Stage "daemon": with --daemon, the configuration cut in half and the control port taken: the
starting process ends with 1, the daemon's line and its own on its standard error, and no pid
file is left.
Stage "daemon_instance": with --daemon, a second qorinet-srv on the port of one that serves is
refused before it forks, as in the foreground: status 1 and the one line naming the running
process, no pid file; the first serves on.
The library's cases run the daemon from a directory of its own that holds the program, the
library and the files the library reads beside it, so that the broken file is the copy's.

Like the node client, the script puts itself into its own user, network and mount namespaces;
without them it skips (77), since the fixed ports and mounts would touch the host.
Exit status 0 when every check passed, 1 when one failed. Python standard library only."""
import os
import pathlib
import random
import socket
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import node_client  # noqa: E402  (namespaces, the daemon and its checks)
import e2e_namespace  # noqa: E402  (read-only mounts; on the path node_client sets)
from node_client import CheckFailed, check  # noqa: E402

PORT = 9237
LOCAL_CONTROL_PORT = node_client.LOCAL_CONTROL_PORT
# A failing start ends well before a full one: bounded like the node client's start.
END_SECONDS = node_client.START_SECONDS
# Printed once the node is announced, and once the library's start succeeded.
NODE_ADDED = "EVENT: NODE_ADDED"
LIBRARY_STARTED = "NodeServer: loaded QORIN API succesfully"
LISTENING = "Listening on address: "
PID_FILE = "/var/run/qorinet-srv.pid"
LOCK_FILE = "/run/lock/Zorvatek/qorinet_srv/qorinet_srv.%d.lock" % PORT


def ended(daemon, what):
    """The daemon's exit status, standard output and standard error once it ended by itself."""
    try:
        status = daemon.process.wait(timeout=END_SECONDS)
    except subprocess.TimeoutExpired:
        daemon.kill()
        raise CheckFailed("%s: still running after %d s\n%s" % (what, END_SECONDS, daemon.error_text()[-3000:]))
    return status, daemon.text(), daemon.error_text()


def expect_refusal(status, out, err, what, named, not_printed=(NODE_ADDED,)):
    """Status 1, a standard-error line naming every text of named, none of the lines that would
    say that the failed step succeeded (a port may fail after the library started)."""
    context = "%s\n--- stdout ---\n%s\n--- stderr ---\n%s" % (what, out[-3000:], err[-3000:])
    check(status == 1, "%s: exit status %r, not 1\n%s" % (what, status, context))
    lines = [line for line in err.splitlines() if all(text in line for text in named)]
    check(lines, "%s: no standard-error line names %s\n%s" % (what, " and ".join(map(repr, named)), context))
    for text in not_printed:
        check(text not in out, "%s: %r printed\n%s" % (what, text, context))


# --- stage "ports" ---------------------------------------------------------------------

# (service, transport, port, the address the daemon binds: None for the one it listens on)
TAKEN_PORTS = (("control", socket.SOCK_STREAM, PORT, None),
               ("data", socket.SOCK_STREAM, PORT + 10, None),
               ("log", socket.SOCK_STREAM, PORT + 5, None),
               ("discovery", socket.SOCK_DGRAM, PORT + 1, "0.0.0.0"),
               ("log discovery", socket.SOCK_DGRAM, PORT + 3, "0.0.0.0"),
               ("local control", socket.SOCK_STREAM, LOCAL_CONTROL_PORT, "127.0.0.1"))


def stage_ports(program, workdir):
    for service, kind, port, bound in TAKEN_PORTS:
        casedir = tempfile.mkdtemp(prefix="port_", dir=workdir)
        # On every address, so that whichever the daemon chooses is taken; no address reuse.
        with socket.socket(socket.AF_INET, kind) as holder:
            holder.bind(("0.0.0.0", port))
            if kind == socket.SOCK_STREAM:
                holder.listen(1)
            daemon = node_client.Daemon(program, casedir, PORT, [], errors_apart=True)
            status, out, err = ended(daemon, "%s port taken" % service)
        transport = "TCP" if kind == socket.SOCK_STREAM else "UDP"
        # The node serves the address lo holds; no port of it bound, it does not say that it
        # listens there.
        not_printed = (NODE_ADDED,) if bound else (NODE_ADDED, LISTENING)
        expect_refusal(status, out, err, "%s port taken" % service,
                       ["cannot listen on %s:%d (%s, %s): Address already in use" %
                        (bound or node_client.LOOPBACK, port, transport, service)], not_printed)


# --- stage "instance" ------------------------------------------------------------------

def stage_instance(program, workdir):
    with node_client.serving_daemon(program, tempfile.mkdtemp(prefix="first_", dir=workdir), PORT) as first:
        node_client.discover(PORT, node_client.START_SECONDS)
        second = node_client.Daemon(program, tempfile.mkdtemp(prefix="second_", dir=workdir), PORT, [],
                                    errors_apart=True)
        status, out, err = ended(second, "second instance")
        expect_refusal(status, out, err, "second instance",
                       ["qorinet-srv: not started: qorinet-srv is already running on port %d as process %d"
                        % (PORT, first.process.pid), "(lock file "])
        check(first.process.poll() is None, "the first instance ended beside the refused one")
        node_client.stop_with_sigint(first.process.pid, "the first qorinet-srv")


# --- the library's files ---------------------------------------------------------------

def cut_in_half(path):
    data = path.read_bytes()
    path.write_bytes(data[:len(data) // 2])


def random_bytes(path):
    path.write_bytes(random.Random(125).randbytes(max(path.stat().st_size, 4096)))


def library_case(program, workdir, what, name, damage):
    copy = node_client.own_program_directory(program, workdir)
    broken = pathlib.Path(copy).parent / name
    damage(broken)
    daemon = node_client.Daemon(copy, tempfile.mkdtemp(prefix="case_", dir=workdir), PORT, [], errors_apart=True)
    status, out, err = ended(daemon, what)
    expect_refusal(status, out, err, what, [str(broken)], (NODE_ADDED, LIBRARY_STARTED))
    expect_refusal(status, out, err, what, ["KaLoDriverInit() failed with"], (NODE_ADDED, LIBRARY_STARTED))


def stage_config(program, workdir):
    library_case(program, workdir, "configuration cut in half", "hxcor_api_config.xml", cut_in_half)
    library_case(program, workdir, "configuration that is not XML", "hxcor_api_config.xml",
                 lambda path: path.write_text("this is not an XML document\n"))


def stage_listing(program, workdir):
    library_case(program, workdir, "listing archive missing", "ZkQorin.lst", lambda path: path.unlink())
    library_case(program, workdir, "listing archive cut short", "ZkQorin.lst", cut_in_half)
    library_case(program, workdir, "listing archive of random bytes", "ZkQorin.lst", random_bytes)


# --- stage "folders" -------------------------------------------------------------------

def stage_folders(program, workdir):
    names = ("ZORVATEK_HOME", "ZORVATEK_WRITEABLE", "ZORVATEK_PERSISTANCE", "ZORVATEK_QORIN_CONFIG_DIR", "HOME")
    mount = os.path.join(workdir, "read_only")
    e2e_namespace.read_only_mount(mount, [name.lower() for name in names])
    try:
        try:
            open(os.path.join(mount, "home", "probe"), "w").close()
            raise CheckFailed("the read-only mount takes a file")
        except OSError:
            pass
        environment = {name: os.path.join(mount, name.lower()) for name in names}
        daemon = node_client.Daemon(program, tempfile.mkdtemp(prefix="case_", dir=workdir), PORT, ["--log=chatty"],
                                    environment=environment, errors_apart=True)
        status, out, err = ended(daemon, "read-only data folders")
        home = os.path.join(mount, "zorvatek_home")
        no_log = ("qorinet-srv: warning: no log file: the log directory %s/qorinet_srv/log is not usable: "
                  "cannot create %s/qorinet_srv: Read-only file system" % (home, home))
        bad_level = ("qorinet-srv: warning: --log=chatty names no log level (scope, debug, trace, info, assert, "
                     "warning, error, fatal); the log level is DEBUG")
        for named in ([mount], ["KaLoDriverInit() failed with"], [no_log], [bad_level]):
            expect_refusal(status, out, err, "read-only data folders", named, (NODE_ADDED, LIBRARY_STARTED))
    finally:
        e2e_namespace.unmount(mount)  # the temporary directory goes as a whole


# --- stage "daemon" --------------------------------------------------------------------

def expect_daemon_refusal(daemon, what, named):
    """With --daemon: the starting process ends with 1 and its standard error holds the daemon's
    line naming its input, then its own that the daemon ended before it served; no pid file."""
    status, out, err = ended(daemon, what)
    expect_refusal(status, out, err, what, named, (NODE_ADDED, LIBRARY_STARTED))
    expect_refusal(status, out, err, what,
                   ["qorinet-srv: not started: process ", " ended with status 1 before it served"])
    check(not os.path.exists(PID_FILE), "%s: a pid file names a daemon that does not serve" % what)


def stage_daemon(program, workdir):
    copy = node_client.own_program_directory(program, workdir)
    broken = pathlib.Path(copy).parent / "hxcor_api_config.xml"
    cut_in_half(broken)
    daemon = node_client.Daemon(copy, tempfile.mkdtemp(prefix="case_", dir=workdir), PORT, ["--daemon"],
                                errors_apart=True)
    expect_daemon_refusal(daemon, "--daemon, configuration cut in half", [str(broken)])
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as holder:
        holder.bind(("0.0.0.0", PORT))
        holder.listen(1)
        daemon = node_client.Daemon(program, tempfile.mkdtemp(prefix="case_", dir=workdir), PORT, ["--daemon"],
                                    errors_apart=True)
        expect_daemon_refusal(daemon, "--daemon, control port taken",
                              ["cannot listen on %s:%d (TCP, control): Address already in use" %
                               (node_client.LOOPBACK, PORT)])


# --- stage "daemon_instance" -----------------------------------------------------------

def stage_daemon_instance(program, workdir):
    with node_client.serving_daemon(program, tempfile.mkdtemp(prefix="first_", dir=workdir), PORT) as first:
        node_client.discover(PORT, node_client.START_SECONDS)
        second = node_client.Daemon(program, tempfile.mkdtemp(prefix="second_", dir=workdir), PORT, ["--daemon"],
                                    errors_apart=True)
        what = "second instance with --daemon"
        status, out, err = ended(second, what)
        context = "%s\n--- stdout ---\n%s\n--- stderr ---\n%s" % (what, out[-3000:], err[-3000:])
        line = ("qorinet-srv: not started: qorinet-srv is already running on port %d as process %d (lock file %s)"
                % (PORT, first.process.pid, LOCK_FILE))
        check(status == 1, "%s: exit status %r, not 1\n%s" % (what, status, context))
        check(err.splitlines() == [line], "%s: standard error is not the one line %r\n%s" % (what, line, context))
        check("daemonize:" not in out, "%s: it forked\n%s" % (what, context))
        check(not os.path.exists(PID_FILE), "%s: a pid file is written" % what)
        check(first.process.poll() is None, "the first instance ended beside the refused one")
        node_client.stop_with_sigint(first.process.pid, "the first qorinet-srv")


STAGES = {"ports": stage_ports, "instance": stage_instance, "config": stage_config, "listing": stage_listing,
          "folders": stage_folders, "daemon": stage_daemon, "daemon_instance": stage_daemon_instance}


def main():
    return node_client.namespace_script_main(STAGES, "qn_startup_faults_", "the fixed ports and the mounts")


if __name__ == "__main__":
    sys.exit(main())
