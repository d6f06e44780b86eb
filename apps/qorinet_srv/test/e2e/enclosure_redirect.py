#!/usr/bin/env python3
"""The file that stands in for the enclosure EEPROM, against the built qorinet-srv on simulated
boards: the node names it to the library before the driver starts, the library writes the
enclosure's image into it when a client stores enclosure data, and the node reads it back from
there. A client decides nothing of which file that is.

Stage "names": an approved client sets the library's key driver/api/config/enclosure_e2prom
redirect_file, spelled in several ways the library reads it, to the name of the library's own
configuration file (hxcor_api_config.xml, a copy of which lies in the configuration directory),
to a path, to the node's file in another folder and to fresh names, each followed by a store of
the first enclosure with new user data: every set is answered ERR_COMMAND_NOT_ALLOWED and leaves
the node's name in the key, every store writes the node's file only, and the configuration and
home directories hold no new file and no other changed one.

Stage "store": the client sets the first enclosure's user data through its property document
and stores it: the node's file in the library's configuration directory holds the stored image,
and the node reads it from there ("Path to eeprom file:" on its standard output).

The framing, the namespaces and the daemon come from node_client.py beside this script.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here."""
import os
import pathlib
import re
import shutil
import sys
import time
from xml.sax.saxutils import escape

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

ERR_COMMAND_NOT_ALLOWED = 100015
REDIRECT_TARGET = "driver/api/config/enclosure_e2prom"
# Targets through which the library reaches the key as well.
SPELLED_TARGETS = (REDIRECT_TARGET, REDIRECT_TARGET.upper(), "Driver/API/Config/*Enclosure_E2PROM")
REDIRECT_ITEM = "redirect_file"
NODE_FILE = "enclosure_eeprom.bin"
ENCLOSURE = "EnclosureID0"
# What the library writes of an enclosure's identity.
IMAGE_BYTES = 256
# Fresh names a client tries, each followed by a store: enough to show that none makes a file.
FRESH_NAMES = 50

USER_DATA = re.compile(r"<UserData(?:\s[^>]*)?>.*?</UserData>|<UserData\s*/>", re.DOTALL)


def configuration_directory(workdir):
    return pathlib.Path(workdir) / "zorvatek_qorin_config_dir" / "Qorin"


def files_below(*directories):
    """Every file below the directories with its content."""
    found = {}
    for directory in directories:
        for path in pathlib.Path(directory).rglob("*"):
            if path.is_file():
                found[str(path)] = path.read_bytes()
    return found


def approved_client(daemon, port):
    nc.discover(port, nc.START_SECONDS)
    return nc.approve(daemon.address(port), port)


def redirect(control):
    result, value = control.get_text(REDIRECT_TARGET, REDIRECT_ITEM)
    nc.expect("reading %s %s" % (REDIRECT_TARGET, REDIRECT_ITEM), result)
    return value


def store_user_data(control, user_data):
    """The first enclosure's user data set through its property document, then stored; the
    store's answer."""
    result, document = control.get_text(ENCLOSURE, "enclosureproperties")
    nc.expect("reading the enclosure's document", result)
    found = USER_DATA.findall(document)
    nc.check(len(found) == 1, "%d UserData elements in %.300r" % (len(found), document))
    changed = USER_DATA.sub("<UserData>%s</UserData>" % user_data, document)
    nc.expect("setting the enclosure's user data", control.set_text(ENCLOSURE, "enclosureproperties", escape(changed)))
    return control.set_text(ENCLOSURE, "StoreData", "")


def check_node_file(node_file, user_data):
    image = node_file.read_bytes()
    nc.check(len(image) == IMAGE_BYTES, "%s holds %d bytes" % (node_file, len(image)))
    nc.check(bytes.fromhex(user_data) in image, "%s does not hold the user data %s" % (node_file, user_data))


def stage_names(program, workdir, port):
    config = configuration_directory(workdir)
    config.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(pathlib.Path(program).parent / "hxcor_api_config.xml", config / "hxcor_api_config.xml")
    home = pathlib.Path(workdir) / "zorvatek_home"
    node_file = config / NODE_FILE
    with nc.serving_daemon(program, workdir, port) as daemon:
        control = approved_client(daemon, port)
        try:
            nc.check(redirect(control) == NODE_FILE, "the node named %r to the library" % redirect(control))
            before = files_below(config, home)
            tried = ["hxcor_api_config.xml", "/etc/" + NODE_FILE, "../" + NODE_FILE, str(home / NODE_FILE),
                     NODE_FILE.upper(), "Qorin/" + NODE_FILE]
            tried += ["fresh_%04d.bin" % n for n in range(FRESH_NAMES)]
            started = time.monotonic()
            for n, name in enumerate(tried):
                target = SPELLED_TARGETS[n % len(SPELLED_TARGETS)]
                result = control.set_text(target, REDIRECT_ITEM, escape(name))
                nc.check(result == ERR_COMMAND_NOT_ALLOWED, "%s redirect_file set to %r answered %d" % (target, name, result))
                nc.check(redirect(control) == NODE_FILE, "redirect_file reads %r after %r" % (redirect(control), name))
                user_data = "%08X" % (0xC0DE0000 + n)
                nc.expect("storing after %r" % name, store_user_data(control, user_data))
                check_node_file(node_file, user_data)
            after = files_below(config, home)
            seconds = time.monotonic() - started
        finally:
            control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    added = sorted(set(after) - set(before))
    nc.check(not added, "files made: %s" % added[:10])
    changed = sorted(path for path in before if path != str(node_file) and after.get(path) != before[path])
    nc.check(not changed, "files changed: %s" % changed)
    print("%d names refused, each followed by a store of the node's file only, in %.1f s" % (len(tried), seconds))


def stage_store(program, workdir, port):
    node_file = configuration_directory(workdir) / NODE_FILE
    with nc.serving_daemon(program, workdir, port) as daemon:
        control = approved_client(daemon, port)
        try:
            nc.expect("storing the enclosure", store_user_data(control, "0D15EA5E"))
            check_node_file(node_file, "0D15EA5E")
        finally:
            control.close()
        line = "Path to eeprom file: %s" % node_file
        deadline = time.monotonic() + nc.REPLY_SECONDS
        while line not in daemon.text() and time.monotonic() < deadline:
            time.sleep(0.1)
        nc.check(line in daemon.text(), "the node did not read %s" % node_file)
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    print("the stored image reached %s, which the node read" % node_file)


def main():
    return nc.script_main({"names": stage_names, "store": stage_store}, "qn_enclosure_redirect_")


if __name__ == "__main__":
    sys.exit(main())
