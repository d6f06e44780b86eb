#!/usr/bin/env python3
"""The built qorinet-sys started as a user starts it, with --debugsim: its home and the folder
of its dry run lie in a temporary directory.

Stage "start": the banner on standard output, the log file below ZORVATEK_HOME holding the
version record, a request on the settings connection (control port + 6) answered, the same for
a request by datagram to the request port, and SIGINT ends it with status 0, the connected
client told first.
Stage "port_taken": the settings connection's TCP port, then the request port (UDP), held by
the test: the daemon ends at once with status 1 and one line on standard error naming the
protocol, address, port and error, written to its log file as well.
Stage "second_instance": a second qorinet-sys on the same port while the first serves is
refused, naming the first process and its lock file, and ends with status 1; the first serves
on and ends with 0 on SIGINT.
Stage "sigterm": SIGTERM ends it with status 0, its lock file removed; stage "sighup": the
same for SIGHUP.
Stage "daemon": with --daemon the starting process ends with 0 once the daemon serves; the pid
file names the daemon, which answers on the settings connection; SIGTERM ends it with 0, and
its pid file and lock file are gone; stage "daemon_sighup": the same, SIGHUP ending it.
Stage "daemon_port_taken": with --daemon and the settings port held by the test, the starting
process ends with 1, its standard error naming the port; no pid file is left.
Stage "refused_setting": static IP settings no host can have (0.0.0.0 / 0.0.0.0 and others), by
datagram and on the connection, are refused (700015 on the connection) and leave the dry run's
interface file untouched; a usable one sent behind them is the only one applied.
Stage "restart_burst": a burst of restart datagrams restarts the server daemon once; a restart
asked on the connection right after is still answered 0.
Stage "foreign_node": IP settings whose hw-addr names another node, on the connection and by
datagram, are answered as before and change nothing: no interface file written, neither daemon
restarted.
Stage "waiting_setting": IP settings that wait while others are applied are not replaced by
settings for another node's hw-addr: the dry run's interface file ends with the waiting one.
Stage "clock_burst": a burst of date and time datagrams, a new time in each, sets the clock at
most once a second, and the last one sent is the one in force.
Stage "forged_record": a date and time setting whose text holds a forged record after a line
break is refused, and its warning in the log file shows the line break escaped: no line of the
log begins with the forged time stamp.
Stage "silent_peer": beside a connection that sends nothing, and beside one that trickles a
header, another client's request is answered within a few seconds, and the holder is told
to go.
Stage "control_port": with ZORVATEK_QORINET_CTRL_PORT=9300 it connects to the server daemon's
local control port there, and its log says so; with a value that is no port, it names the value
on standard error and connects to 9257; with nobody on 9257, it warns once, on standard error and
in its log, 10 s after it started to try.
Stage "stale_lock": a daemon killed by SIGKILL leaves its lock file; the next start takes it
over, says so naming the killed process, and serves.
Stage "address_wait": lo up without an IPv4 address, so the wait for an address lasts: SIGINT
ends it, and SIGTERM past its fall-back, whose line it has written once, each within seconds,
with status 0 and the lock file removed.
Stage "daemon_address_wait": the same with --daemon, which forks before that wait: SIGTERM to the
daemon, and SIGTERM or SIGINT to the starting command, end both within seconds; the command
ends with 1 (the daemon ended before it served) or with 128 plus the signal's number.
Stage "daemon_address_bound": with --daemon and no address, the starting command keeps its
bound: 60 s after the start it stops the daemon and ends with 1.
Stage "starting_command_gone": with --daemon and no address, the starting command is hung up
(SIGHUP) or killed (SIGKILL) while the daemon waits, and nobody reads their standard output and
error any more; once lo has its address back the daemon serves, its pid file names it, and
SIGTERM ends it with status 0, no pid file or lock file left.

The script puts itself into its own user, network and mount namespaces (loopback up, a fresh
/run), so the fixed ports, the pid file under /var/run and the lock directory under /run touch
nothing of the host.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here.
Python standard library only."""
import argparse
import contextlib
import errno
import os
import pathlib
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import types

ROOT = pathlib.Path(__file__).resolve().parents[4]
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(ROOT / "lib" / "qorinet_api" / "common" / "src" / "test" / "data"))
sys.path.insert(0, str(ROOT / "lib" / "testing"))
import node_frames  # noqa: E402  (the framing peer: message, node_sha3_256)
from e2e_namespace import (SKIP, private_namespaces, file_text, loopback_without_ipv4,  # noqa: E402
                           loopback_ipv4_back, read_only_mount, unmount, become_subreaper, wait_for_status)
from daemon_environment import daemon_environment  # noqa: E402
from output_pipe import OutputPipe, written  # noqa: E402

LOOPBACK = "127.0.0.1"
CONTROL_PORT = 9237
SETTINGS_PORT = CONTROL_PORT + 6
REQUEST_PORT = 9237
LOCK_FILE = "/run/lock/Zorvatek/qorinet_sys/qorinet_sys.%d.lock" % CONTROL_PORT
PID_FILE = "/var/run/qorinet-sys.pid"
SYS_CMD_CLOSE_NOTICE = 1
SYS_CMD_RESTART_SERVER = 0x11AA
SYS_CMD_IP_CONFIG = 0x13BB
SYS_CMD_RESERVED = 0x14CC
SYS_CMD_SET_DATE_TIME = 0x1501
REPLY = 0x4000
NOT_IMPLEMENTED = 700012
NOT_USABLE = 700015
# The dry run's interface file of --debugsim's interface.
INTERFACE_FILE = pathlib.Path("qorinet_sys_dryrun") / "etc" / "network" / "interfaces.d" / "lo"
# A client kept out by a connection that sends no request gets in after this (the server's
# idle time of 3 s, with room for a sanitized daemon on a busy machine).
TAKEOVER_SECONDS = 10
# Bounds of the waits, generous for a sanitized daemon on a machine busy with builds.
START_SECONDS = 60
REPLY_SECONDS = 30
STOP_SECONDS = 60
# A stop signal ends the wait for an address within a second; the bound leaves room for a
# sanitized daemon on a busy machine, and the wait without it lasts for ever.
SIGNAL_STOP_SECONDS = 10
# The starting command's bound on the start with --daemon.
SERVING_WAIT_SECONDS = 60


class CheckFailed(Exception):
    pass


def check(condition, text):
    if not condition:
        raise CheckFailed(text)


class SystemDaemon:
    """qorinet-sys --debugsim with HOME and ZORVATEK_HOME in its own folder of the work
    directory and no other node setting of the caller's, run from a sandbox there (the dry run
    writes below it). Its standard output and error go to files, or with piped to pipes whose
    reader hang_up() takes away."""

    def __init__(self, program, workdir, name, home=None, extra=(), environment=None, piped=False):
        self.folder = pathlib.Path(workdir) / name
        self.home = pathlib.Path(home) if home is not None else self.folder / "home"
        sandbox = self.folder / "sandbox"
        for path in ([self.home] if home is None else []) + [sandbox]:
            path.mkdir(parents=True)
        self.sandbox = sandbox
        self.piped = piped
        if piped:
            self.out, self.err = OutputPipe(), OutputPipe()
        else:
            self.out = open(self.folder / "stdout", "w+b")
            self.err = open(self.folder / "stderr", "w+b")
        env = daemon_environment(HOME=str(self.home), ZORVATEK_HOME=str(self.home), TMPDIR=str(self.folder))
        env.update(environment or {})
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        self.process = subprocess.Popen([program, "--debugsim"] + list(extra), cwd=sandbox, env=env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=self.out.write_end if piped else self.out,
                                        stderr=self.err.write_end if piped else self.err)
        if piped:
            self.out.started()
            self.err.started()

    def hang_up(self):
        """Nobody reads its standard output and error any more."""
        self.out.close()
        self.err.close()

    def stdout(self):
        return written(self.out)

    def stderr(self):
        return written(self.err)

    def log_path(self):
        return self.home / "qorinet_sys" / "log" / "qorinet_sys.log"

    def log_text(self):
        path = self.log_path()
        check(path.is_file(), "no log file %s" % path)
        return path.read_text(errors="replace")

    def logged(self, text):
        path = self.log_path()
        return path.is_file() and text in path.read_text(errors="replace")

    def wait(self, seconds):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def report(self):
        sys.stderr.write("--- %s: stdout ---\n%s\n--- stderr ---\n%s\n" %
                         (self.folder.name, self.stdout()[-4000:], self.stderr()[-4000:]))


@contextlib.contextmanager
def reported(daemon):
    """The daemon's output is shown when a check fails; it does not outlive the stage."""
    try:
        yield daemon
    except BaseException:
        daemon.report()
        raise
    finally:
        daemon.kill()


def framed_message(sock, size):
    """One framed message of a known size: (command, payload), digest checked."""
    data = b""
    while len(data) < size:
        part = sock.recv(size - len(data))
        check(part, "the connection ended after %d of %d bytes of a message" % (len(data), size))
        data += part
    header, payload, digest = data[:8], data[8:-32], data[-32:]
    _, command, length = struct.unpack("<HHI", header)
    check(length == len(payload), "command 0x%04X announces %d bytes, not %d" % (command, length, len(payload)))
    check(digest == node_frames.node_sha3_256(header + payload), "digest mismatch on command 0x%04X" % command)
    return command, payload


def expect_answer(sock):
    command, payload = framed_message(sock, 8 + 4 + 32)
    check(command == SYS_CMD_RESERVED | REPLY, "request answered with command 0x%04X" % command)
    check(struct.unpack("<i", payload)[0] == NOT_IMPLEMENTED, "request answered with %r" % payload)


def settings_client(daemon):
    """A client on the settings connection once the daemon serves it, its first request
    answered."""
    deadline = time.monotonic() + START_SECONDS
    while True:
        check(daemon.process.poll() is None, "qorinet-sys ended with %s" % daemon.process.returncode)
        try:
            sock = socket.create_connection((LOOPBACK, SETTINGS_PORT), timeout=REPLY_SECONDS)
            break
        except OSError:
            check(time.monotonic() < deadline, "no settings connection within %d s" % START_SECONDS)
            time.sleep(0.1)
    sock.sendall(node_frames.message(0x5151, SYS_CMD_RESERVED, b""))
    expect_answer(sock)
    return sock


def stop_with_sigint(daemon, client):
    os.kill(daemon.process.pid, signal.SIGINT)
    command, _ = framed_message(client, 8 + 32)
    check(command == SYS_CMD_CLOSE_NOTICE, "the client got command 0x%04X instead of the close notice" % command)
    client.close()
    status = daemon.wait(STOP_SECONDS)
    check(status is not None, "qorinet-sys still running %d s after SIGINT" % STOP_SECONDS)
    check(status == 0, "qorinet-sys exit status %d after SIGINT" % status)


def check_banner(daemon, version):
    lines = daemon.stdout().splitlines()
    check(lines[:3] == ["QORINet System Service V" + version, "  [service layer]", ""],
          "banner %r" % lines[:3])


def check_started(daemon, version):
    check_banner(daemon, version)
    check("QORINet System Service V" + version in daemon.log_text(), "no version record in the log file")
    check(daemon.stderr() == "", "standard error holds %r" % daemon.stderr())


def stage_start(program, workdir, version):
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        client = settings_client(daemon)
        check_started(daemon, version)
        # A datagram request is answered on the connection.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            sender.sendto(node_frames.message(0x5152, SYS_CMD_RESERVED, b""), (LOOPBACK, REQUEST_PORT))
        expect_answer(client)
        stop_with_sigint(daemon, client)


def ended_refused(daemon, version, line):
    """The daemon ends by itself with status 1 and the line on standard error."""
    status = daemon.wait(START_SECONDS)
    check(status is not None, "still running %d s after its start" % START_SECONDS)
    check(status == 1, "exit status %d" % status)
    check_banner(daemon, version)
    errors = daemon.stderr().splitlines()
    check(line in errors, "standard error %r lacks %r" % (errors, line))
    check("successfully" not in daemon.stdout(), "standard output claims a success")


def stage_port_taken(program, workdir, version):
    in_use = os.strerror(errno.EADDRINUSE)
    for kind, address, port in ((socket.SOCK_STREAM, LOOPBACK, SETTINGS_PORT),
                                (socket.SOCK_DGRAM, "0.0.0.0", REQUEST_PORT)):
        protocol = "TCP" if kind == socket.SOCK_STREAM else "UDP"
        with socket.socket(socket.AF_INET, kind) as holder:
            holder.bind((address, port))
            if kind == socket.SOCK_STREAM:
                holder.listen(1)
            daemon = SystemDaemon(program, workdir, protocol)
            try:
                role = "system settings" if kind == socket.SOCK_STREAM else "requests"
                problem = "not started: cannot listen on %s:%d (%s, %s): %s" % (address, port, protocol, role, in_use)
                ended_refused(daemon, version, "qorinet-sys: " + problem)
                check(problem in daemon.log_text(), "no record of %r in the log file" % problem)
            except CheckFailed as failure:
                daemon.report()
                raise CheckFailed("%s port taken: %s" % (protocol, failure))
            finally:
                daemon.kill()


def stage_second_instance(program, workdir, version):
    first = SystemDaemon(program, workdir, "first")
    second = None
    try:
        client = settings_client(first)
        second = SystemDaemon(program, workdir, "second")
        refusal = "qorinet-sys: not started: qorinet-sys is already running on port %d as process %d (lock file %s)"
        ended_refused(second, version, refusal % (CONTROL_PORT, first.process.pid, LOCK_FILE))
        client.sendall(node_frames.message(0x5153, SYS_CMD_RESERVED, b""))
        expect_answer(client)
        stop_with_sigint(first, client)
    except BaseException:
        first.report()
        if second is not None:
            second.report()
        raise
    finally:
        first.kill()
        if second is not None:
            second.kill()


def stage_read_only_home(program, workdir, version):
    """Its log directory cannot be made: it says so, with the system's reason, and serves on
    without a log file."""
    mount = os.path.join(workdir, "read_only")
    read_only_mount(mount, ["home"])
    try:
        with reported(SystemDaemon(program, workdir, "read_only_home", home=os.path.join(mount, "home"))) as daemon:
            client = settings_client(daemon)
            check_banner(daemon, version)
            home = os.path.join(mount, "home")
            line = ("qorinet-sys: warning: no log file: the log directory %s/qorinet_sys/log is not usable: "
                    "cannot create %s/qorinet_sys: Read-only file system" % (home, home))
            check(line in daemon.stderr().splitlines(), "standard error %r lacks %r" % (daemon.stderr(), line))
            stop_with_sigint(daemon, client)
    finally:
        unmount(mount)


# --- the lock file, and the start in the background -------------------------------------

def lock_owner():
    check(os.path.isfile(LOCK_FILE), "no lock file %s while it serves" % LOCK_FILE)
    with open(LOCK_FILE) as f:
        return int(f.read().strip() or "0")


def stopped_cleanly(program, workdir, signal_number):
    """A clean stop by the signal releases the lock file, as a stop by SIGINT does."""
    name = signal.Signals(signal_number).name
    with reported(SystemDaemon(program, workdir, name.lower())) as daemon:
        settings_client(daemon).close()
        check(lock_owner() == daemon.process.pid, "the lock file does not name the daemon")
        os.kill(daemon.process.pid, signal_number)
        status = daemon.wait(STOP_SECONDS)
        check(status == 0, "exit status %r after %s" % (status, name))
        check(not os.path.exists(LOCK_FILE), "the lock file %s is left after %s" % (LOCK_FILE, name))


def stage_sigterm(program, workdir, version):
    stopped_cleanly(program, workdir, signal.SIGTERM)


def stage_sighup(program, workdir, version):
    stopped_cleanly(program, workdir, signal.SIGHUP)


def stage_daemon(program, workdir, version):
    started_and_stopped_in_the_background(program, workdir, signal.SIGTERM)


def stage_daemon_sighup(program, workdir, version):
    started_and_stopped_in_the_background(program, workdir, signal.SIGHUP)


@contextlib.contextmanager
def in_the_background(starter):
    """The starting command of a --daemon start and the daemon whose pid the stage sets as the
    yielded value's pid: the command's output is shown when a check fails, and neither outlives
    the stage (this process is their subreaper)."""
    daemon = types.SimpleNamespace(pid=None)
    try:
        yield daemon
    except BaseException:
        starter.report()
        raise
    finally:
        if daemon.pid is not None and process_exists(daemon.pid):
            os.kill(daemon.pid, signal.SIGKILL)
            wait_for_status(daemon.pid, 5)
        starter.kill()


def stopped_cleanly_in_the_background(daemon, signal_number, what):
    """The signal ends the daemon with status 0, its pid file and lock file removed."""
    name = signal.Signals(signal_number).name
    os.kill(daemon.pid, signal_number)
    status = wait_for_status(daemon.pid, STOP_SECONDS)
    check(status == 0, "%s ended with %r after %s" % (what, status, name))
    daemon.pid = None
    for path in (PID_FILE, LOCK_FILE):
        check(not os.path.exists(path), "%s: %s is left after its clean stop" % (what, path))


def started_and_stopped_in_the_background(program, workdir, stop_signal):
    """--daemon: the starting process ends with 0 once the daemon serves; the pid file names the
    daemon and goes, with the lock file, when the stop signal stops it."""
    become_subreaper()
    check(not os.path.exists(PID_FILE), "a pid file exists before the start")
    starter = SystemDaemon(program, workdir, "daemon", extra=["--daemon"])
    with in_the_background(starter) as daemon:
        status = starter.wait(START_SECONDS)
        check(status == 0, "the starting process ended with %r" % status)
        check(os.path.isfile(PID_FILE), "no pid file %s once the start ended" % PID_FILE)
        with open(PID_FILE) as f:
            text = f.read()
        check(text.endswith("\n") and text.strip().isdigit(), "pid file holds %r" % text)
        daemon.pid = int(text)
        check(daemon.pid != starter.process.pid, "the pid file names the starting process")
        check("  daemonize: OK\n" in starter.stdout(), "no \"  daemonize: OK\" line")
        # The daemon's lines of its address wait, written after the fork, reach the same output.
        served = "\n  address:127.0.0.1\n  netmask:255.0.0.0\n  port:%d\n" % CONTROL_PORT
        check(served in starter.stdout().split("  daemonize: OK\n", 1)[1],
              "no address lines after the fork in %r" % starter.stdout())
        check(starter.stderr() == "", "standard error holds %r" % starter.stderr())
        check(lock_owner() == daemon.pid, "the lock file does not name the daemon")
        with socket.create_connection((LOOPBACK, SETTINGS_PORT), timeout=REPLY_SECONDS) as client:
            client.sendall(node_frames.message(0x5154, SYS_CMD_RESERVED, b""))
            expect_answer(client)
        stopped_cleanly_in_the_background(daemon, stop_signal, "the daemon")


def stage_daemon_port_taken(program, workdir, version):
    """--daemon with the settings port taken: the start ends with 1, and its standard error
    says why."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as holder:
        holder.bind((LOOPBACK, SETTINGS_PORT))
        holder.listen(1)
        with reported(SystemDaemon(program, workdir, "daemon_port_taken", extra=["--daemon"])) as starter:
            line = "qorinet-sys: not started: cannot listen on %s:%d (TCP, system settings): %s" % (
                LOOPBACK, SETTINGS_PORT, os.strerror(errno.EADDRINUSE))
            ended_refused(starter, version, line)
            check(any(l.startswith("qorinet-sys: not started: process ") and l.endswith(
                " ended with status 1 before it served") for l in starter.stderr().splitlines()),
                "the starting process does not say that the daemon ended: %r" % starter.stderr())
            check(not os.path.exists(PID_FILE), "a pid file %s names a daemon that does not serve" % PID_FILE)
def ip_config(mode, address, netmask, hw_addr=None):
    hw = "<hw-addr>%s</hw-addr>" % hw_addr if hw_addr else ""
    text = ("<Cmd><IPConfig><mode>%s</mode><address>%s</address><netmask>%s</netmask>%s</IPConfig></Cmd>"
            % (mode, address, netmask, hw)).encode()
    return struct.pack("<II", 0, len(text)) + text


def wait_for(condition, seconds, text):
    deadline = time.monotonic() + seconds
    while not condition():
        check(time.monotonic() < deadline, text)
        time.sleep(0.05)


def stage_refused_setting(program, workdir, version):
    refused = (("0", "0.0.0.0", "0.0.0.0"), ("0", "255.255.255.255", "255.255.255.0"),
               ("0", "10.1.2.3", "255.255.255.255"), ("0", "10.1.2.0", "255.255.255.0"),
               ("-1", "10.1.2.3", "255.255.255.0"), ("0", "240.1.2.3", "255.0.0.0"),
               ("0", "255.1.2.3", "255.0.0.0"))
    usable = "STATIC  addr:10.1.2.3 mask:255.255.255.0"
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        client = settings_client(daemon)
        interface_file = daemon.sandbox / INTERFACE_FILE
        before = interface_file.read_bytes() if interface_file.exists() else None
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            for tag, setting in enumerate(refused):
                request = ip_config(*setting)
                sender.sendto(node_frames.message(0x5160 + tag, SYS_CMD_IP_CONFIG, request), (LOOPBACK, REQUEST_PORT))
                client.sendall(node_frames.message(0x5170 + tag, SYS_CMD_IP_CONFIG, request))
                command, payload = framed_message(client, 8 + 4 + 32)
                check(command == SYS_CMD_IP_CONFIG | REPLY, "IP settings answered with command 0x%04X" % command)
                answer = struct.unpack("<i", payload)[0]
                check(answer == NOT_USABLE, "%s / %s (mode %s) answered %d" % (setting[1], setting[2], setting[0], answer))
            # Datagrams of one sender are taken in order: once this one is applied, every
            # refused one before it would have been.
            sender.sendto(node_frames.message(0x5180, SYS_CMD_IP_CONFIG, ip_config("0", "10.1.2.3", "255.255.255.0")),
                          (LOOPBACK, REQUEST_PORT))
        wait_for(lambda: "NodeSystem: qorinet-sys server up again" in daemon.stdout(), REPLY_SECONDS,
                 "the usable IP settings were not applied within %d s" % REPLY_SECONDS)
        applied = [line for line in daemon.stdout().splitlines() if line.startswith("NodeSystem: apply ip-settings: ")]
        check(applied == ["NodeSystem: apply ip-settings: " + usable], "applied %r" % applied)
        written = interface_file.read_text() if interface_file.exists() else ""
        check(written == "iface eth0 inet static\n  address 10.1.2.3\n  netmask 255.255.255.0\n",
              "the interface file holds %r (before the usable setting: %r)" % (written, before))
        stop_with_sigint(daemon, client)


# What the dry run prints for the node system's acts.
SERVER_RESTART = "dry run: /etc/init.d/qorinet-srv.sh restart"
OWN_RESTART = "dry run: /etc/init.d/qorinet-sys.sh restart"
APPLIED = "NodeSystem: apply ip-settings: "
RESTART_BURST = 2000


def answer_value(sock, command):
    """The int32 answer to a request of the command."""
    answered, payload = framed_message(sock, 8 + 4 + 32)
    check(answered == command | REPLY, "command 0x%04X answered with command 0x%04X" % (command, answered))
    return struct.unpack("<i", payload)[0]


def close_client(client):
    client.sendall(node_frames.message(0x51B9, SYS_CMD_CLOSE_NOTICE, b""))
    check(client.recv(1) == b"", "the close notice did not end the connection")
    client.close()


def stage_restart_burst(program, workdir, version):
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        # No client while the burst lasts: each datagram's answer would go to it.
        close_client(settings_client(daemon))
        restart = node_frames.message(0x51B0, SYS_CMD_RESTART_SERVER, b"")
        marker = node_frames.message(0x51B1, SYS_CMD_IP_CONFIG, ip_config("0", "10.1.2.3", "255.255.255.0"))
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            for _ in range(RESTART_BURST):
                sender.sendto(restart, (LOOPBACK, REQUEST_PORT))
            # A usable setting behind the burst: once it is applied, every restart before it has
            # been done. The burst may have filled the socket's buffer, so it is sent until then.
            deadline = time.monotonic() + REPLY_SECONDS
            while APPLIED not in daemon.stdout():
                check(time.monotonic() < deadline, "the setting behind the burst not applied within %d s" % REPLY_SECONDS)
                sender.sendto(marker, (LOOPBACK, REQUEST_PORT))
                time.sleep(0.5)
        printed = daemon.stdout()
        restarts = printed[:printed.index(APPLIED)].splitlines().count(SERVER_RESTART)
        check(restarts == 1, "%d datagrams restarted the server %d times" % (RESTART_BURST, restarts))
        client = settings_client(daemon)
        client.sendall(node_frames.message(0x51B2, SYS_CMD_RESTART_SERVER, b""))
        answer = answer_value(client, SYS_CMD_RESTART_SERVER)
        check(answer == 0, "a restart on the connection answered %d" % answer)
        stop_with_sigint(daemon, client)


def stage_foreign_node(program, workdir, version):
    foreign = ("02:00:00:00:00:01", "ff:ff:ff:ff:ff:ff")
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        client = settings_client(daemon)
        interface_file = daemon.sandbox / INTERFACE_FILE
        before = interface_file.read_bytes() if interface_file.exists() else None
        requests = [ip_config("0", "10.1.2.3", "255.255.255.0", hw_addr) for hw_addr in foreign]
        for tag, request in enumerate(requests):
            client.sendall(node_frames.message(0x51C0 + tag, SYS_CMD_IP_CONFIG, request))
            answer = answer_value(client, SYS_CMD_IP_CONFIG)
            check(answer == 0, "IP settings for %s answered %d" % (foreign[tag], answer))
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            for tag, request in enumerate(requests):
                sender.sendto(node_frames.message(0x51C8 + tag, SYS_CMD_IP_CONFIG, request), (LOOPBACK, REQUEST_PORT))
            # A restart behind them from the same socket: once it is done, so are they.
            sender.sendto(node_frames.message(0x51CF, SYS_CMD_RESTART_SERVER, b""), (LOOPBACK, REQUEST_PORT))
        answer = answer_value(client, SYS_CMD_RESTART_SERVER)
        check(answer == 0, "the restart datagram answered %d" % answer)
        wait_for(lambda: SERVER_RESTART in daemon.stdout(), REPLY_SECONDS,
                 "the restart behind the requests not done within %d s" % REPLY_SECONDS)
        lines = daemon.stdout().splitlines()
        check(not any(line.startswith(APPLIED) for line in lines), "settings for another node applied")
        check(lines.count(SERVER_RESTART) == 1 and OWN_RESTART not in lines,
              "the daemons restarted: %r" % [line for line in lines if line.startswith("dry run:")])
        after = interface_file.read_bytes() if interface_file.exists() else None
        check(after == before, "the interface file changed from %r to %r" % (before, after))
        stop_with_sigint(daemon, client)


UP_AGAIN = "NodeSystem: qorinet-sys server up again"


def stage_waiting_setting(program, workdir, version):
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        client = settings_client(daemon)

        def send(tag, setting):
            client.sendall(node_frames.message(tag, SYS_CMD_IP_CONFIG, ip_config(*setting)))
            answer = answer_value(client, SYS_CMD_IP_CONFIG)
            check(answer == 0, "IP settings %r answered %d" % (setting, answer))

        send(0x51E0, ("0", "10.5.0.1", "255.255.0.0"))
        # Applying it takes two seconds of the dry run's restarts: the next one waits meanwhile,
        # and the one for another node comes while it waits.
        wait_for(lambda: APPLIED + "STATIC  addr:10.5.0.1 mask:255.255.0.0" in daemon.stdout(), REPLY_SECONDS,
                 "the first IP settings not applied within %d s" % REPLY_SECONDS)
        send(0x51E1, ("0", "10.6.0.1", "255.255.0.0"))
        send(0x51E2, ("0", "10.7.0.1", "255.255.0.0", "02:00:00:00:00:01"))
        wait_for(lambda: daemon.stdout().count(UP_AGAIN) >= 2, REPLY_SECONDS,
                 "the waiting IP settings not applied within %d s" % REPLY_SECONDS)
        applied = [line for line in daemon.stdout().splitlines() if line.startswith(APPLIED)]
        check(applied == [APPLIED + "STATIC  addr:10.5.0.1 mask:255.255.0.0",
                          APPLIED + "STATIC  addr:10.6.0.1 mask:255.255.0.0"], "applied %r" % applied)
        written = (daemon.sandbox / INTERFACE_FILE).read_text()
        check("  address 10.6.0.1\n" in written, "the interface file holds %r" % written)
        stop_with_sigint(daemon, client)


CLOCK_SET = "dry run: set clock "
CLOCK_BURST_SECONDS = 3
# Between the times of two requests: far more than any wait for a setting's turn.
CLOCK_STEP_SECONDS = 1000


def date_time(seconds):
    """A date and time request for a moment, as the local time of a daemon on UTC."""
    text = ("<Cmd><DateTime>%s</DateTime></Cmd>" % time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(seconds))).encode()
    return struct.pack("<II", 0, len(text)) + text


def clock_settings(daemon):
    """The seconds of every clock setting the dry run printed, in order."""
    return [int(line[len(CLOCK_SET):].split("s ")[0]) for line in daemon.stdout().splitlines()
            if line.startswith(CLOCK_SET)]


def stage_clock_burst(program, workdir, version):
    daemon = SystemDaemon(program, workdir, "first", environment={"TZ": "UTC"})
    with reported(daemon):
        # No client while the burst lasts: each datagram's answer would go to it.
        close_client(settings_client(daemon))
        first = 1700000000
        sent = 0
        started = time.monotonic()
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            while time.monotonic() - started < CLOCK_BURST_SECONDS:
                request = date_time(first + sent * CLOCK_STEP_SECONDS)
                sender.sendto(node_frames.message(0x51D0, SYS_CMD_SET_DATE_TIME, request), (LOOPBACK, REQUEST_PORT))
                sent += 1
            # The burst may have filled the socket's buffer: the last one goes once there is room.
            time.sleep(1)
            last = first + sent * CLOCK_STEP_SECONDS
            sender.sendto(node_frames.message(0x51D1, SYS_CMD_SET_DATE_TIME, date_time(last)), (LOOPBACK, REQUEST_PORT))

        def in_force():
            settings = clock_settings(daemon)
            return bool(settings) and last <= settings[-1] < last + CLOCK_STEP_SECONDS

        wait_for(in_force, REPLY_SECONDS, "the last setting sent not in force within %d s" % REPLY_SECONDS)
        # A setting done after it would come within a second.
        time.sleep(2)
        settings = clock_settings(daemon)
        elapsed = time.monotonic() - started
        check(len(settings) <= 1 + int(elapsed), "%d datagrams in %.1f s set the clock %d times"
              % (sent + 1, elapsed, len(settings)))
        print("%d datagrams in %.1f s: the clock set %d times" % (sent + 1, elapsed, len(settings)))
        check(in_force(), "the clock is set to %d after the last setting sent, %d" % (settings[-1], last))
        stop_with_sigint(daemon, settings_client(daemon))


# What a record of the daemon's log file begins with.
FORGED_STAMP = "2026-12-31T23:59:59"


def stage_forged_record(program, workdir, version):
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        client = settings_client(daemon)
        forged = "x\n%s.000000 t0x0000000000001092 QNSYS [ERROR] FORGED LINE" % FORGED_STAMP
        text = ("<Cmd><DateTime>%s</DateTime></Cmd>" % forged).encode()
        client.sendall(node_frames.message(0x51E0, SYS_CMD_SET_DATE_TIME, struct.pack("<II", 0, len(text)) + text))
        command, payload = framed_message(client, 8 + 4 + 32)
        check(command == SYS_CMD_SET_DATE_TIME | REPLY, "the setting answered with command 0x%04X" % command)
        check(struct.unpack("<i", payload)[0] == NOT_USABLE, "the forged setting answered %r" % payload)
        wait_for(lambda: daemon.logged("x\\n" + FORGED_STAMP), REPLY_SECONDS,
                 "the refused setting is not in the log file, its line break escaped, within %d s" % REPLY_SECONDS)
        planted = [line for line in daemon.log_text().splitlines() if line.startswith(FORGED_STAMP)]
        check(not planted, "lines of the log file begin with the forged time stamp: %r" % planted)
        stop_with_sigint(daemon, client)


def connection_refused(sock):
    """True when the server turned the connection away: it ended or was reset."""
    try:
        return sock.recv(1) == b""
    except OSError:
        return True


def holder_connection():
    """A connection the daemon has taken as its client: a second one is turned away."""
    holder = socket.create_connection((LOOPBACK, SETTINGS_PORT), timeout=REPLY_SECONDS)
    with socket.create_connection((LOOPBACK, SETTINGS_PORT), timeout=REPLY_SECONDS) as probe:
        check(connection_refused(probe), "a second connection was not turned away")
    return holder


def answered_request(seconds):
    """The seconds until a new connection's request is answered; the connection is kept."""
    start = time.monotonic()
    while True:
        check(time.monotonic() - start < seconds, "no request answered within %d s" % seconds)
        sock = socket.create_connection((LOOPBACK, SETTINGS_PORT), timeout=REPLY_SECONDS)
        try:
            sock.sendall(node_frames.message(0x5190, SYS_CMD_RESERVED, b""))
            expect_answer(sock)
            return time.monotonic() - start, sock
        except (OSError, CheckFailed):
            sock.close()
            time.sleep(0.1)


def trickle(sock, stop):
    """One byte of a header every 500 ms, the header never completed."""
    header = node_frames.message(0x51A0, SYS_CMD_RESERVED, b"")[:7]
    for byte in header:
        if stop.wait(0.5):
            return
        try:
            sock.sendall(bytes([byte]))
        except OSError:
            return


def stage_silent_peer(program, workdir, version):
    daemon = SystemDaemon(program, workdir, "first")
    with reported(daemon):
        client = settings_client(daemon)
        client.sendall(node_frames.message(0x5154, SYS_CMD_CLOSE_NOTICE, b""))
        check(client.recv(1) == b"", "the close notice did not end the connection")
        client.close()
        for kind in ("silent", "trickling"):
            holder = holder_connection()
            stop = threading.Event()
            trickler = threading.Thread(target=trickle, args=(holder, stop))
            if kind == "trickling":
                trickler.start()
            try:
                seconds, client = answered_request(TAKEOVER_SECONDS)
                print("%s holder: a request answered after %.2f s" % (kind, seconds))
                try:
                    command, _ = framed_message(holder, 8 + 32)
                    check(command == SYS_CMD_CLOSE_NOTICE, "the %s holder got command 0x%04X" % (kind, command))
                except ConnectionResetError:
                    # A byte that came after the server's last read makes the close a reset.
                    check(kind == "trickling", "the silent holder's connection was reset, not closed")
            finally:
                stop.set()
                if trickler.is_alive():
                    trickler.join()
                holder.close()
            if kind == "silent":
                client.sendall(node_frames.message(0x5155, SYS_CMD_CLOSE_NOTICE, b""))
                check(client.recv(1) == b"", "the close notice did not end the connection")
                client.close()
        stop_with_sigint(daemon, client)


def expect_control_connection(listener, daemon, what):
    """The daemon connects to the listener (a stand-in for qorinet-srv's local control port)."""
    listener.settimeout(1)
    deadline = time.monotonic() + START_SECONDS
    while True:
        check(daemon.process.poll() is None, "%s: qorinet-sys ended with %s" % (what, daemon.process.returncode))
        try:
            connection, _ = listener.accept()
            connection.close()
            return
        except socket.timeout:
            check(time.monotonic() < deadline, "%s: no connection within %d s" % (what, START_SECONDS))


def link_up(port):
    return "local control link up: qorinet-srv reached at 127.0.0.1:%d" % port


def link_down(port):
    return "local control link down: qorinet-srv not reached at 127.0.0.1:%d for 10 s" % port


def stage_control_port(program, workdir, version):
    cases = (("9300", 9300, ""),
             ("abc", 9257, "qorinet-sys: warning: ZORVATEK_QORINET_CTRL_PORT=abc is not a port (1-65535); "
                           "the local control port is 9257\n"))
    for value, port, said in cases:
        what = "ZORVATEK_QORINET_CTRL_PORT=" + value
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as listener:
            listener.bind((LOOPBACK, port))
            listener.listen(4)
            daemon = SystemDaemon(program, workdir, "control_" + value,
                                  environment={"ZORVATEK_QORINET_CTRL_PORT": value})
            with reported(daemon):
                client = settings_client(daemon)
                expect_control_connection(listener, daemon, what)
                check(daemon.stderr() == said, "%s: standard error %r, not %r" % (what, daemon.stderr(), said))
                if said:
                    check(said.split("warning: ")[1].strip() in daemon.log_text(), "%s: not in the log" % what)
                wait_for(lambda: daemon.logged(link_up(port)), REPLY_SECONDS, "%s: the log does not say %r"
                         % (what, link_up(port)))
                stop_with_sigint(daemon, client)
    # Nobody on the port: one warning 10 s after the first try, not one on every try after it.
    with reported(SystemDaemon(program, workdir, "control_unreached")) as daemon:
        client = settings_client(daemon)
        warning = "qorinet-sys: warning: %s\n" % link_down(9257)
        wait_for(lambda: daemon.stderr() != "", START_SECONDS, "no warning on standard error within %d s"
                 % START_SECONDS)
        time.sleep(1.5)
        check(daemon.stderr() == warning, "standard error %r, not %r" % (daemon.stderr(), warning))
        check(daemon.log_text().count(link_down(9257)) == 1, "the log does not hold %r once" % link_down(9257))
        check(link_up(9257) not in daemon.log_text(), "the log says the link is up")
        stop_with_sigint(daemon, client)


def stage_stale_lock(program, workdir, version):
    killed = SystemDaemon(program, workdir, "killed")
    with reported(killed):
        settings_client(killed).close()
        os.kill(killed.process.pid, signal.SIGKILL)
        killed.wait(STOP_SECONDS)
        check(lock_owner() == killed.process.pid, "the killed daemon's lock file does not name it")
    with reported(SystemDaemon(program, workdir, "next")) as daemon:
        client = settings_client(daemon)
        said = ("qorinet-sys: warning: took over the lock file %s of process %d, which ended without removing it\n"
                % (LOCK_FILE, killed.process.pid))
        check(daemon.stderr() == said, "standard error %r, not %r" % (daemon.stderr(), said))
        check(lock_owner() == daemon.process.pid, "the lock file does not name the next daemon")
        stop_with_sigint(daemon, client)
        check(not os.path.exists(LOCK_FILE), "the lock file %s is left after a clean stop" % LOCK_FILE)


# --- the wait for an address -------------------------------------------------------------

WAITING = "Waiting for valid address  = 127.0.0.2 (, lo)"
FALLBACK = "IF(fallback)  = lo 127.0.0.2"
# The fall-back comes 20 s into the wait.
FALLBACK_SECONDS = START_SECONDS + 20


def stopped_within(process, pid, signal_number, what):
    """Sends the signal to pid and waits for process to end: its status."""
    name = signal.Signals(signal_number).name
    start = time.monotonic()
    os.kill(pid, signal_number)
    try:
        status = process.wait(STOP_SECONDS)
    except subprocess.TimeoutExpired:
        raise CheckFailed("%s: still running %d s after %s" % (what, STOP_SECONDS, name))
    seconds = time.monotonic() - start
    print("%s: ended %.2f s after it" % (what, seconds))
    check(seconds < SIGNAL_STOP_SECONDS, "%s ended %.1f s after %s" % (what, seconds, name))
    return status


def stage_address_wait(program, workdir, version):
    for signal_number, past_fallback in ((signal.SIGINT, False), (signal.SIGTERM, True)):
        name = signal.Signals(signal_number).name
        with reported(SystemDaemon(program, workdir, "wait_" + name)) as daemon:
            wait_for(lambda: daemon.logged(WAITING), START_SECONDS, "not waiting for an address within %d s"
                     % START_SECONDS)
            if past_fallback:
                wait_for(lambda: daemon.logged(FALLBACK), FALLBACK_SECONDS, "no %r within %d s"
                         % (FALLBACK, FALLBACK_SECONDS))
                time.sleep(2)  # eight passes of the wait
                check(daemon.log_text().count(FALLBACK) == 1, "%r written %d times" %
                      (FALLBACK, daemon.log_text().count(FALLBACK)))
            check(lock_owner() == daemon.process.pid, "the lock file does not name the daemon")
            status = stopped_within(daemon.process, daemon.process.pid, signal_number, name)
            check(status == 0, "exit status %d after %s" % (status, name))
            check(not os.path.exists(LOCK_FILE), "the lock file %s is left after %s" % (LOCK_FILE, name))
            check("  address:" not in daemon.stdout(), "the wait was reported as done")
            check(daemon.stderr() == "", "standard error holds %r" % daemon.stderr())


def waiting_daemon(starter):
    """The forked daemon's pid once it waits for an address."""
    def forked():
        return os.path.isfile(LOCK_FILE) and lock_owner() not in (0, starter.process.pid)
    wait_for(lambda: forked() and starter.logged(WAITING), START_SECONDS,
             "no forked daemon waiting for an address within %d s" % START_SECONDS)
    return lock_owner()


def ended_start(starter, child, what):
    """After the starting command ended: the daemon is gone, with its lock file, and the user saw
    the fork but no served address."""
    check(not process_exists(child), "%s: the daemon %d outlived its start" % (what, child))
    for path in (PID_FILE, LOCK_FILE):
        check(not os.path.exists(path), "%s: %s is left" % (what, path))
    check("  daemonize: OK\n" in starter.stdout(), "%s: no \"  daemonize: OK\" line" % what)
    check("  address:" not in starter.stdout(), "%s: the wait was reported as done" % what)


def process_exists(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def stage_daemon_address_wait(program, workdir, version):
    become_subreaper()
    for signal_number, to_daemon in ((signal.SIGTERM, True), (signal.SIGTERM, False), (signal.SIGINT, False)):
        name = signal.Signals(signal_number).name
        what = "%s to the %s" % (name, "daemon" if to_daemon else "starting command")
        with reported(SystemDaemon(program, workdir, "daemon_wait_%s_%d" % (name, to_daemon),
                                   extra=["--daemon"])) as starter:
            child = waiting_daemon(starter)
            status = stopped_within(starter.process, child if to_daemon else starter.process.pid, signal_number,
                                    what)
            if to_daemon:
                said = "qorinet-sys: not started: process %d ended with status 0 before it served\n" % child
                expected = 1
            else:
                said = ("qorinet-sys: not started: signal %d (%s) before process %d served; stopping it\n"
                        % (signal_number, signal.strsignal(signal_number), child))
                expected = 128 + signal_number
            check(status == expected, "%s: the start ended with %d, not %d" % (what, status, expected))
            check(starter.stderr() == said, "%s: standard error %r, not %r" % (what, starter.stderr(), said))
            ended_start(starter, child, what)


def stage_daemon_address_bound(program, workdir, version):
    become_subreaper()
    with reported(SystemDaemon(program, workdir, "daemon_bound", extra=["--daemon"])) as starter:
        start = time.monotonic()
        child = waiting_daemon(starter)
        status = starter.wait(SERVING_WAIT_SECONDS + STOP_SECONDS)
        seconds = time.monotonic() - start
        check(status is not None, "the start still runs %.0f s after it began" % seconds)
        print("the start ended %.1f s after it began" % seconds)
        check(status == 1, "the start ended with %d" % status)
        said = ("qorinet-sys: not started: process %d does not serve after %d s; stopping it\n"
                % (child, SERVING_WAIT_SECONDS))
        check(starter.stderr() == said, "standard error %r, not %r" % (starter.stderr(), said))
        check(starter.log_text().count(FALLBACK) == 1, "%r written %d times" %
              (FALLBACK, starter.log_text().count(FALLBACK)))
        ended_start(starter, child, "the bound")


def pid_file_text():
    return file_text(PID_FILE)


def serving_settings(seconds):
    """The seconds until the settings connection answers a request."""
    start = time.monotonic()
    while True:
        try:
            with socket.create_connection((LOOPBACK, SETTINGS_PORT), timeout=REPLY_SECONDS) as client:
                client.sendall(node_frames.message(0x5156, SYS_CMD_RESERVED, b""))
                expect_answer(client)
                return time.monotonic() - start
        except OSError:
            check(time.monotonic() - start < seconds, "the settings connection not served within %d s" % seconds)
            time.sleep(0.1)


def stage_starting_command_gone(program, workdir, version):
    become_subreaper()
    for signal_number in (signal.SIGHUP, signal.SIGKILL):
        name = signal.Signals(signal_number).name
        check(loopback_without_ipv4(), "%s: the IPv4 address of lo cannot be taken off" % name)
        starter = SystemDaemon(program, workdir, "gone_" + name, extra=["--daemon"], piped=True)
        with in_the_background(starter) as daemon:
            daemon.pid = waiting_daemon(starter)
            os.kill(starter.process.pid, signal_number)
            status = starter.wait(STOP_SECONDS)
            check(status == -signal_number, "%s: the starting command ended with %r" % (name, status))
            starter.hang_up()
            check(wait_for_status(daemon.pid, 0.5) is None, "%s: the daemon ended with its starting command" % name)
            loopback_ipv4_back()
            seconds = serving_settings(START_SECONDS)
            print("%s: the daemon serves %.2f s after lo got its address" % (name, seconds))
            # The pid file follows the first answer: the daemon writes it once it serves.
            wait_for(lambda: pid_file_text() == "%d\n" % daemon.pid, STOP_SECONDS,
                     "%s: the pid file does not name the daemon" % name)
            check(lock_owner() == daemon.pid, "%s: the lock file does not name the daemon" % name)
            stopped_cleanly_in_the_background(daemon, signal.SIGTERM, "%s: the daemon" % name)


STAGES = {
    "start": stage_start,
    "read_only_home": stage_read_only_home,
    "port_taken": stage_port_taken,
    "second_instance": stage_second_instance,
    "sigterm": stage_sigterm,
    "sighup": stage_sighup,
    "daemon": stage_daemon,
    "daemon_sighup": stage_daemon_sighup,
    "daemon_port_taken": stage_daemon_port_taken,
    "refused_setting": stage_refused_setting,
    "silent_peer": stage_silent_peer,
    "control_port": stage_control_port,
    "stale_lock": stage_stale_lock,
    "restart_burst": stage_restart_burst,
    "foreign_node": stage_foreign_node,
    "waiting_setting": stage_waiting_setting,
    "clock_burst": stage_clock_burst,
    "forged_record": stage_forged_record,
    "address_wait": stage_address_wait,
    "daemon_address_wait": stage_daemon_address_wait,
    "daemon_address_bound": stage_daemon_address_bound,
    "starting_command_gone": stage_starting_command_gone,
}
# Stages on a loopback without an IPv4 address.
WITHOUT_ADDRESS = {"address_wait", "daemon_address_wait", "daemon_address_bound", "starting_command_gone"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True, help="the version the banner must show")
    parser.add_argument("--stage", choices=sorted(STAGES), required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    status = private_namespaces("qorinet-sys's fixed ports and its lock directory under /run")
    if status is not None:
        return status
    if args.stage in WITHOUT_ADDRESS and not loopback_without_ipv4():
        print("SKIPPED: the IPv4 address of lo cannot be taken off in this network namespace")
        return SKIP

    with tempfile.TemporaryDirectory(prefix="qn_system_start_") as workdir:
        try:
            STAGES[args.stage](program, workdir, args.version)
        except CheckFailed as failure:
            print("FAILED (%s stage): %s" % (args.stage, failure))
            return 1
    print("%s stage passed" % args.stage)
    return 0


if __name__ == "__main__":
    sys.exit(main())
