#!/usr/bin/env python3
"""The stop signals of qorinet-srv and its start in the background, against the built daemon.

Stage "hangup": SIGHUP ends a daemon that serves as SIGTERM does: status 0, its lock file
removed.
Stage "daemon_hangup": with --daemon, the daemon the start left serving ends on SIGHUP with
status 0, its pid file and lock file removed.
Stage "starting_command_gone": with --daemon while lo has no IPv4 address, the starting command
is hung up (SIGHUP) or killed (SIGKILL) while the daemon waits for one, and nobody reads their
standard output and error any more; once lo has its address back the daemon serves
(discovery answers), its pid file names it, and SIGTERM ends it with status 0, no pid file or
lock file left.

Everything but these stages (the daemon, discovery, namespaces) is node_client.py's, beside
this script. Only in private user, network and mount namespaces, since the fixed ports, the
pid file under /var/run and the lock directory under /run would be the host's: skipped (77)
where they cannot be made. Exit status 0 when every check passed, 1 when one failed. Python
standard library only."""
import contextlib
import os
import signal
import subprocess
import sys
import tempfile
import time
import types

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402
import e2e_namespace  # noqa: E402  (on the path node_client sets)
from node_client import check  # noqa: E402

PORT = 9237
PID_FILE = "/var/run/qorinet-srv.pid"
LOCK_FILE = "/run/lock/Zorvatek/qorinet_srv/qorinet_srv.%d.lock" % PORT


def lock_owner():
    """The process the lock file names; 0 while there is none."""
    try:
        with open(LOCK_FILE) as f:
            return int(f.read().strip() or "0")
    except FileNotFoundError:
        return 0


def pid_file():
    return e2e_namespace.file_text(PID_FILE)


def still_running(pid):
    """Whether the process has not ended; one that ended as a child of this process is reaped."""
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == 0
    except ChildProcessError:
        pass
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def stopped_cleanly(pid, signal_number, what, files):
    """The signal ends the process with status 0, and none of the files is left."""
    name = signal.Signals(signal_number).name
    os.kill(pid, signal_number)
    status = nc.wait_for_status(pid, nc.STOP_SECONDS)
    check(status is not None, "%s still running %d s after %s" % (what, nc.STOP_SECONDS, name))
    check(status == 0, "%s ended with %d after %s" % (what, status, name))
    for path in files:
        check(not os.path.exists(path), "%s: %s is left after %s" % (what, path, name))


def stage_hangup(program, workdir):
    with nc.serving_daemon(program, workdir, PORT) as daemon:
        nc.discover(PORT, nc.START_SECONDS)
        check(lock_owner() == daemon.process.pid, "the lock file does not name the daemon")
        stopped_cleanly(daemon.process.pid, signal.SIGHUP, "qorinet-srv", (LOCK_FILE,))


@contextlib.contextmanager
def in_the_background(starter):
    """The starting command of a --daemon start and the daemon whose pid the stage sets as the
    yielded value's pid: what the command's output held is shown when a check fails, and
    neither outlives the stage (this process is their subreaper)."""
    daemon = types.SimpleNamespace(pid=None)
    try:
        yield daemon
    except BaseException:
        sys.stderr.write("--- qorinet-srv output ---\n%s\n%s\n" % (starter.text()[-4000:],
                                                                 starter.error_text()[-4000:]))
        raise
    finally:
        if daemon.pid is not None and still_running(daemon.pid):
            os.kill(daemon.pid, signal.SIGKILL)
            nc.wait_for_status(daemon.pid, 5)
        starter.kill()


def stage_daemon_hangup(program, workdir):
    nc.become_subreaper()
    starter = nc.Daemon(program, workdir, PORT, ["--daemon"], errors_apart=True)
    with in_the_background(starter) as daemon:
        status = nc.wait_for_status(starter.process.pid, nc.START_SECONDS)
        check(status == 0, "the starting command ended with %r" % status)
        text = pid_file()
        check(text is not None and text.strip().isdigit(), "pid file holds %r" % text)
        daemon.pid = int(text)
        check(lock_owner() == daemon.pid, "the lock file does not name the daemon")
        nc.discover(PORT, nc.START_SECONDS)
        stopped_cleanly(daemon.pid, signal.SIGHUP, "the daemon", (PID_FILE, LOCK_FILE))
        daemon.pid = None


def forked_daemon(starter):
    """The daemon's pid once it took the lock over from its starting command, which forked it
    before it waits for an address."""
    deadline = time.monotonic() + nc.START_SECONDS
    while lock_owner() in (0, starter.process.pid):
        check(starter.process.poll() is None, "the starting command ended with %s before it forked"
              % starter.process.returncode)
        check(time.monotonic() < deadline, "no forked daemon within %d s" % nc.START_SECONDS)
        time.sleep(0.05)
    return lock_owner()


def stage_starting_command_gone(program, workdir):
    nc.become_subreaper()
    for signal_number in (signal.SIGHUP, signal.SIGKILL):
        name = signal.Signals(signal_number).name
        check(e2e_namespace.loopback_without_ipv4(), "%s: the IPv4 address of lo cannot be taken off" % name)
        starter = nc.Daemon(program, tempfile.mkdtemp(prefix="gone_", dir=workdir), PORT, ["--daemon"], piped=True)
        with in_the_background(starter) as daemon:
            daemon.pid = forked_daemon(starter)
            os.kill(starter.process.pid, signal_number)
            try:
                status = starter.process.wait(timeout=nc.STOP_SECONDS)
            except subprocess.TimeoutExpired:
                raise nc.CheckFailed("%s: the starting command still runs %d s after it" % (name, nc.STOP_SECONDS))
            check(status == -signal_number, "%s: the starting command ended with %r" % (name, status))
            starter.hang_up()
            check(nc.wait_for_status(daemon.pid, 0.5) is None, "%s: the daemon ended with its starting command" % name)
            e2e_namespace.loopback_ipv4_back()
            nc.discover(PORT, nc.START_SECONDS)
            # The pid file follows the first discovery answer: the daemon writes it once it serves.
            deadline = time.monotonic() + nc.STOP_SECONDS
            while pid_file() != "%d\n" % daemon.pid and time.monotonic() < deadline:
                time.sleep(0.05)
            check(pid_file() == "%d\n" % daemon.pid, "%s: the pid file holds %r, not the daemon %d"
                  % (name, pid_file(), daemon.pid))
            check(lock_owner() == daemon.pid, "%s: the lock file does not name the daemon" % name)
            stopped_cleanly(daemon.pid, signal.SIGTERM, "%s: the daemon" % name, (PID_FILE, LOCK_FILE))
            daemon.pid = None


STAGES = {"hangup": stage_hangup, "daemon_hangup": stage_daemon_hangup,
          "starting_command_gone": stage_starting_command_gone}


def main():
    return nc.namespace_script_main(STAGES, "qn_start_and_stop_",
                                    "the fixed ports, the pid file and the lock directory")


if __name__ == "__main__":
    sys.exit(main())
