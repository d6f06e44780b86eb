"""Private namespaces for the end-to-end tests of the daemons: the test script runs itself
again inside new user, network and mount namespaces, so that fixed ports, pid files under
/var/run and lock files under /run touch nothing of the host. Python standard library only."""
import ctypes
import errno
import fcntl
import os
import socket
import struct
import subprocess
import sys
import time

SKIP = 77
NAMESPACE_MARK = "QN_E2E_IN_NAMESPACE"


def enter_namespaces():
    """Runs this script again inside new user, network and mount namespaces; returns its
    status, or None when namespaces cannot be made here."""
    if os.environ.get(NAMESPACE_MARK) == "1":
        return None
    try:
        probe = subprocess.run(["unshare", "--user", "--map-root-user", "--net", "--mount", "true"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return None
    if probe.returncode != 0:
        return None
    env = dict(os.environ, **{NAMESPACE_MARK: "1"})
    command = ["unshare", "--user", "--map-root-user", "--net", "--mount", sys.executable] + sys.argv
    return subprocess.run(command, env=env).returncode


def private_namespaces(needs):
    """The namespaces with lo up and a fresh /run: None inside them, where the script goes on;
    otherwise the status it ends with, the run inside or 77 where they cannot be made (needs:
    what needs them, for the line of the skip)."""
    status = enter_namespaces()
    if status is not None:
        return status
    if os.environ.get(NAMESPACE_MARK) != "1":
        print("SKIPPED: %s need a private namespace, which cannot be made here" % needs)
        return SKIP
    loopback_up()
    fresh_run_directory()
    return None


def file_text(path):
    """What a file holds (a pid file, a lock file); None when there is none."""
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return None


def loopback_up():
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s.fileno(), siocgifflags, request)[:18])[1]
        fcntl.ioctl(s.fileno(), siocsifflags, struct.pack("16sH14x", b"lo", flags | iff_up))


def loopback_without_ipv4():
    """Takes the IPv4 address off lo (up, in this network namespace only), as on a node whose
    interfaces have none; False when lo keeps one."""
    siocgifaddr, siocsifaddr = 0x8915, 0x8916
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        # Setting 0.0.0.0 deletes the address.
        request = struct.pack("16sHH4s8x8x", b"lo", socket.AF_INET, 0, socket.inet_aton("0.0.0.0"))
        try:
            fcntl.ioctl(s.fileno(), siocsifaddr, request)
        except OSError:
            return False
        try:
            fcntl.ioctl(s.fileno(), siocgifaddr, struct.pack("16s24x", b"lo"))
        except OSError as failure:
            return failure.errno == errno.EADDRNOTAVAIL
        return False


def loopback_ipv4_back():
    """Gives lo its IPv4 address 127.0.0.1/8 again, as a node's interface gets its address
    late."""
    siocsifaddr, siocsifnetmask = 0x8916, 0x891C
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        for request, address in ((siocsifaddr, "127.0.0.1"), (siocsifnetmask, "255.0.0.0")):
            fcntl.ioctl(s.fileno(), request,
                        struct.pack("16sHH4s8x8x", b"lo", socket.AF_INET, 0, socket.inet_aton(address)))


def fresh_run_directory():
    """A private tmpfs on /run (and so /var/run), visible only in this mount namespace."""
    libc = ctypes.CDLL(None, use_errno=True)
    ms_rec, ms_private = 0x4000, 0x40000
    if libc.mount(b"none", b"/", None, ms_rec | ms_private, None) != 0 or \
            libc.mount(b"tmpfs", b"/run", b"tmpfs", 0, b"mode=0755") != 0:
        raise OSError(ctypes.get_errno(), "mount of a private /run failed")


def become_subreaper():
    """A daemonised child is handed to this process, so that its exit status can be read."""
    pr_set_child_subreaper = 36
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(pr_set_child_subreaper, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER) failed")


def wait_for_status(pid, seconds):
    """Exit status of a child (or adopted) process, or None when it still runs."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.05)
    return None


def read_only_mount(path, subdirectories):
    """A tmpfs at path with the subdirectories, then made read-only (root included)."""
    libc = ctypes.CDLL(None, use_errno=True)
    ms_rdonly, ms_remount = 0x1, 0x20
    os.makedirs(path)
    if libc.mount(b"tmpfs", path.encode(), b"tmpfs", 0, b"mode=0755") != 0:
        raise OSError(ctypes.get_errno(), "mount of a tmpfs on %s failed" % path)
    for name in subdirectories:
        os.makedirs(os.path.join(path, name))
    if libc.mount(b"tmpfs", path.encode(), None, ms_remount | ms_rdonly, None) != 0:
        raise OSError(ctypes.get_errno(), "read-only remount of %s failed" % path)


def unmount(path):
    mnt_detach = 0x2
    ctypes.CDLL(None, use_errno=True).umount2(path.encode(), mnt_detach)
