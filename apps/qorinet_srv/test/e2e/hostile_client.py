#!/usr/bin/env python3
"""Hostile texts through the node, against the built qorinet-srv on simulated boards.

Stage "xpath": one approved client gives board 0's property document an element with many
empty children and a deep chain of elements (through the XML parameter calls), then sends the
XPath texts whose work grows with every step, union branch, count() term or ancestor walked,
each asked again for every child or leaf: each is refused with ERR_PARAM_INVALID and the
document answers as before. While that client sends the worst of them again and again, other
clients are answered (the node refuses them a session beside the approved one) each within a
second: one client's text never holds the node. The same with a deep comb in the wide
element's place and texts that climb the tree from its bottom or from each of its levels, for
every tooth. Then the next client is approved and served.

Stage "deep": the client hands board 0 its own base EEPROM document with chains of 25,000 and
100,000 nested elements inside "BoardFeatures": each is refused with ERR_PARAM_INVALID and the
board keeps its document; command 1025 (write the base EEPROM back, with its copy on disk) is
answered within a second, and the copy it writes stays within a small multiple of the
document. While the client sends the deepest again and again, other clients are answered each
within a second.

Stage "growth": the client adds to board 0's property document eight elements of 1,000,000
empty children each (through the XML parameter calls): each is refused with ERR_PARAM_INVALID,
the document answers as before and the node's resident memory does not grow with them. Elements
of 100,000 children are taken until the document's bound, and then refused. While the client
sends the largest and the longest that is parsed again and again, other clients are answered
each within a second.

Stage "name": the daemon starts with a settings file whose node title has 70,000 characters:
it warns, naming the file, does not take the name and is discovered. An approved client's
name of 70,000 characters is refused with 700015 and changes nothing: discovery answers with
the name as it was, and again once the client set a name as long as a name may be, and after
the client left; the settings file keeps that name and not the refused one.

Stage "xml_names": the daemon starts with a settings file whose node title holds U+0001 (as
"&#01;"): it warns, naming the file and the title, does not take the name and is discovered. An
approved client's names that are not UTF-8 or hold a character XML does not allow (control
characters, U+FFFE, U+FFFF; bytes that begin no character, a character cut at the name's bound;
references to U+0000, at which a parse would cut the name) are each refused with 700015 and change nothing, and every discovery reply is one that a strict
XML parser reads; names at the edges of what XML allows (a tab, U+FFFD, a four-byte character)
are taken. A log discovery reply to a request whose address text holds U+0001 is read by a
strict parser too. The settings file keeps the last name taken, and the restarted daemon is
discovered with it.

Stage "slow": a client far away on a slow network (its connection's receive buffer holds a few
kilobytes) grows board 0's property document to about a megabyte, asks for the whole of it 40
times at once and then reads 8 KB of the answers every 1.5 s. Once the node has queued the
answers it takes requests for, other clients are answered each within a second, and SIGTERM
ends the daemon with status 0 within two seconds.

Stage "boards": the client adds two elements of 100,000 empty children to every board's
property document: the first are taken, and once the node's documents together hold what the
node spares every further one is refused with ERR_PARAM_INVALID and changes nothing, while the
node's resident memory grows by little more than what it took. Room a document gives up is
taken again.

Stage "data_bytes": an approved client sends one byte of a unit on its version-2 data
connection while board 0 streams: its sample blocks go on without a gap, and once it has left
(keeping that connection), the next client's CMD_BUFFER_BLOCK_SIZE is answered within a second.
The same with a client of the version-1 data protocol, whose data port the node connects to.

Stage "forged_record": at every log level of the library a client can set (48 on driver/api,
loglevel), a 49 whose target, item and incoming text hold a forged record after a line break,
then 200 57s of a short text: no line of the library's command and developer logs, of the
node's log file (written at debug) or of its log service stream begins with the forged time
stamp, the forged text shows escaped in the record that carries it, every result line ends with
its result name and code, and no entry line of the XML getter shows an incoming text (the
node's reply room holds earlier answers, which are no caller's input). A 49 and a 57 whose
target is 8 MiB long end their result lines with the result name and code too.

The framing, the namespaces and the daemon come from node_client.py beside this script.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here."""
import glob
import os
import re
import signal
import socket
import struct
import sys
import threading
import time
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

CMD_SETPARAMSTRUCT_STR = 48
CMD_GETPARAMSTRUCT_STR = 49
CMD_SETPARAMXML_STR = 56
CMD_BOARD_BASEEEPROM_WRITE = 1025
CMD_GETPARAMXML_STR = 57
ERR_PARAM_INVALID = 100007
SESSION_REFUSED = 700007
PROPERTIES = "BoardId0/BoardProperties"
WIDE_CHILDREN = 100000
# As deep as a client's document may go, below the property document's root and "HuntDeep".
CHAIN_DEPTH = 250
HOSTILE_SECONDS = 3.0
# How long each answer of the last round of approvals took.
ANSWER_WAITS = []


def union(branches):
    return "|".join(["*"] * branches)


def self_steps(steps):
    return "*" + "/self::*" * steps


# The texts of the shapes, on the wide element or the deep chain, each asked again for
# every child (or leaf): far more work than any processor does within the node's limit.
HOSTILE_TEXTS = [
    (PROPERTIES + "/HuntWide", "count(*[count(%s) < 0])" % "|".join(["../*"] * 1000)),
    (PROPERTIES + "/HuntWide", "count(*[count(../%s) < 0])" % self_steps(1000)),
    (PROPERTIES + "/HuntWide", "count(*[%s < 0])" % "+".join(["count(../*)"] * 1000)),
    (PROPERTIES + "/HuntWide", "count(*[count(%s) < 0])" % " | ".join(["../" + self_steps(150)] * 150)),
    (PROPERTIES + "/HuntDeep",
     "count(.//p[count(%s) < 0])" % " | ".join("/*/HuntDeep//*[lang('%s')]" % tag for tag in "xyzw")),
]
WORST = HOSTILE_TEXTS[0]


def xml_request(target, item, value):
    xml = nc.document([("target", escape(target)), ("command", escape(item)), ("string", escape(value))])
    return nc.document_request(xml)


def set_by(command, control, target, item, value):
    """A text set (of the XML or the structure calls), every text escaped: its result."""
    answer = control.request(command, xml_request(target, item, value))
    nc.check(len(answer) == 4, "command %d reply of %d bytes" % (command, len(answer)))
    return struct.unpack("<i", answer)[0]


def get_by(command, control, target, item):
    """A text get (of the XML or the structure calls): its result and text."""
    answer = control.request(command, xml_request(target, item, ""))
    nc.check(len(answer) >= 8, "command %d reply of %d bytes" % (command, len(answer)))
    result, length = struct.unpack("<iI", answer[:8])
    return result, answer[8:8 + length].decode(errors="replace")


def set_xml(control, target, item, value):
    return set_by(CMD_SETPARAMXML_STR, control, target, item, value)


def get_xml(control, target, item):
    return get_by(CMD_GETPARAMXML_STR, control, target, item)


# "Within a second" above is the release daemon's figure; a sanitized one on a loaded machine
# gets nc.ANSWER_BOUND_SECONDS.
def timed(what, call):
    return nc.timed_answer(what, call, ANSWER_WAITS, "while another client's text ran")


def refused_approval(address, port):
    """A client beside the approved one: the node answers it, refusing the session."""
    try:
        nc.approve(address, port).close()
    except nc.CheckFailed as refusal:
        nc.check("status %d " % SESSION_REFUSED in str(refusal), "a second client: %s" % refusal)
        return
    raise nc.CheckFailed("a second client was approved beside the first")


def texts_refused(first, texts):
    for target, item in texts:
        result, text = get_xml(first, target, item)
        nc.check(result == ERR_PARAM_INVALID, "%.40s... from %.40s answered %d" % (item, target, result))
        nc.check(text == "", "%.40s... answered the text %r" % (item, text[:40]))


def approvals_answered_while(address, port, hostile_step):
    """Other clients are answered within a second, each, while the approved one repeats its
    hostile step (which answers a failure text, or None) for HOSTILE_SECONDS."""
    stop = threading.Event()
    failures = []

    def hostile():
        try:
            while not stop.is_set() and not failures:
                failure = hostile_step()
                if failure:
                    failures.append(failure)
        except (OSError, nc.CheckFailed) as error:
            failures.append(str(error))

    sender = threading.Thread(target=hostile)
    sender.start()
    del ANSWER_WAITS[:]
    try:
        deadline = time.monotonic() + HOSTILE_SECONDS
        while time.monotonic() < deadline and not failures:
            timed("a second client's approval", lambda: refused_approval(address, port))
    finally:
        stop.set()
        sender.join()
    nc.check(not failures, "the first client: %s" % "; ".join(failures))
    print("%d approvals beside the first client's work, the slowest answered after %.2f s" %
          (len(ANSWER_WAITS), max(ANSWER_WAITS, default=0)))


def others_answered_while_refused(first, address, port, worst):
    """While the first client sends the worst text again and again, each refused, a second
    client's approval is answered (refused beside the first) within a second, for a while."""

    def hostile_step():
        result, _ = get_xml(first, *worst)
        return "%.40s... answered %d" % (worst[1], result) if result != ERR_PARAM_INVALID else None

    approvals_answered_while(address, port, hostile_step)


def comb(levels, teeth):
    """A comb: that many levels of an element beside teeth and a nested one, "z" at the bottom."""
    return "<HuntWide>%s<z/>%s</HuntWide>" % (("<c>" + "<l/>" * teeth) * levels, "</c>" * levels)


# Texts that climb the tree from the levels of a comb in the wide element's place: preceding::
# walks up from its context at each parent it passes, and again from each context a predicate
# gives. The comb goes as deep as a client's document may, its teeth give the contexts.
COMB_LEVELS = 250
COMB_TEETH = 40
COMB_BOTTOM = PROPERTIES + "/descendant::z"
COMB_TEXTS = [
    (COMB_BOTTOM, "count(ancestor::*[count(preceding::*[count(ancestor::*[count(preceding::*) > 0]) > 0]) > 0])"),
    (PROPERTIES, "count(//l[count(//l[count(preceding::*) > 0]) > 0])"),
    (PROPERTIES + "/HuntWide//l[count(//l[count(preceding::*) > 0]) > 0]", "x"),
]


def comb_texts_refused(first, address, port):
    nc.expect("the comb", set_xml(first, PROPERTIES, "HuntWide", comb(COMB_LEVELS, COMB_TEETH)))
    texts_refused(first, COMB_TEXTS)
    result, text = get_xml(first, COMB_BOTTOM, "count(preceding-sibling::*)")
    nc.check(result == 0 and text == "%d.000000" % COMB_TEETH, "a walk beside the bottom answered %d %r" % (result, text))
    others_answered_while_refused(first, address, port, COMB_TEXTS[0])


def first_client(daemon, port):
    """The serving daemon's address, and a client approved there with board 0 open."""
    nc.discover(port, nc.START_SECONDS)
    address = daemon.address(port)
    first = nc.approve(address, port)
    nc.expect("CMD_OPEN_BOARD", first.set_i32(0, nc.OPEN_BOARD, 0))
    return address, first


def stage_xpath(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        address, first = first_client(daemon, port)
        try:
            nc.expect("HuntWide", set_xml(first, PROPERTIES, "HuntWide",
                                          "<HuntWide>%s</HuntWide>" % ("<p/>" * WIDE_CHILDREN)))
            # Each of many leaves below the whole chain walks all its ancestors in lang(), four times.
            nc.expect("HuntDeep", set_xml(first, PROPERTIES, "HuntDeep", "<HuntDeep>%s%s%s</HuntDeep>" % (
                "<c>" * CHAIN_DEPTH, "<p/>" * WIDE_CHILDREN, "</c>" * CHAIN_DEPTH)))
            texts_refused(first, HOSTILE_TEXTS)
            result, text = get_xml(first, PROPERTIES + "/HuntWide", "count(*)")
            nc.check(result == 0 and text == "%d.000000" % WIDE_CHILDREN, "count(*) answered %d %r" % (result, text))
            others_answered_while_refused(first, address, port, WORST)
            comb_texts_refused(first, address, port)
        finally:
            first.close()
        # The node serves the next client as before.
        second = nc.approve(address, port)
        try:
            result, text = get_xml(second, PROPERTIES, "count(*) > 0")
            nc.check(result == 0 and text == "1", "the next client's request answered %d %r" % (result, text))
        finally:
            second.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


def set_struct(control, target, item, value):
    return set_by(CMD_SETPARAMSTRUCT_STR, control, target, item, value)


def get_struct(control, target, item):
    result, text = get_by(CMD_GETPARAMSTRUCT_STR, control, target, item)
    nc.check(result == 0, "%s %s answered %d" % (target, item, result))
    return text


# The chains the board's base EEPROM document is handed with inside its "BoardFeatures".
DEEP_CHAINS = (25000, 100000)
BASE_EEPROM = ("BoardId0", "baseeeprom")
# What the copy on disk may take, compared with the document handed in.
COPY_FACTOR = 6


def with_chain(base, levels):
    """The base EEPROM text with a chain of that many elements inside its "BoardFeatures"."""
    chain = "<c>" * levels + "</c>" * levels
    if "<BoardFeatures>" in base:
        return base.replace("<BoardFeatures>", "<BoardFeatures>" + chain, 1)
    nc.check("<BoardFeatures />" in base, "the base EEPROM document holds no BoardFeatures")
    return base.replace("<BoardFeatures />", "<BoardFeatures>%s</BoardFeatures>" % chain, 1)


def write_back(control):
    """Command 1025, answered within a second; its result."""
    return timed("command 1025", lambda: control.set_i32(0, CMD_BOARD_BASEEEPROM_WRITE, 0))


def master_copy(workdir):
    found = glob.glob(os.path.join(workdir, "**", "Board0_BaseEEProm_Master.XML"), recursive=True)
    nc.check(len(found) == 1, "copies of the base EEPROM document: %s" % found)
    return found[0]


def stage_deep(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        address, first = first_client(daemon, port)
        try:
            base = get_struct(first, *BASE_EEPROM)
            for levels in DEEP_CHAINS:
                result = set_struct(first, *BASE_EEPROM, with_chain(base, levels))
                nc.check(result == ERR_PARAM_INVALID, "%d nested elements answered %d" % (levels, result))
                nc.check(get_struct(first, *BASE_EEPROM) == base, "%d nested elements changed the document" % levels)
                nc.expect("command 1025", write_back(first))
            copy = os.path.getsize(master_copy(workdir))
            nc.check(copy <= COPY_FACTOR * len(base), "a copy of %d bytes of a %d-byte document" % (copy, len(base)))

            worst = with_chain(base, DEEP_CHAINS[-1])

            def hostile_step():
                result = set_struct(first, *BASE_EEPROM, worst)
                if result != ERR_PARAM_INVALID:
                    return "the deepest document answered %d" % result
                result = first.set_i32(0, CMD_BOARD_BASEEEPROM_WRITE, 0)
                return "command 1025 answered %d" % result if result != 0 else None

            approvals_answered_while(address, port, hostile_step)
        finally:
            first.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# Eight elements of a million empty children each (4 MB of text), the smaller ones that fit,
# one as long as a value may be, and what the node's resident memory may grow by while the
# large ones are refused.
GROWTH_ITEMS = 8
HUGE_CHILDREN = 1000000
FITTING_CHILDREN = 100000
FITTING_ITEMS = 2
LONGEST_CHILDREN = (512 * 1024 - 64) // 4
RESIDENT_GROWTH_KB = 64 * 1024


def small_quarantine():
    """The environment of a daemon whose resident memory tells what it keeps: the address
    checker keeps up to 256 MB of freed memory aside before it reuses any, which would hold
    every value parsed and refused for a while, more or less of it as a loaded machine delivers
    the requests in more or fewer pieces."""
    return {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "detect_leaks=1") + ":quarantine_size_mb=16"}


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise nc.CheckFailed("no VmRSS of process %d" % pid)


def element_of(name, children):
    return "<%s>%s</%s>" % (name, "<p/>" * children, name)


def stage_growth(program, workdir, port):
    with nc.serving_daemon(program, workdir, port, environment=small_quarantine()) as daemon:
        address, first = first_client(daemon, port)
        pid = daemon.process.pid
        try:
            result, before = get_xml(first, PROPERTIES, "count(//*)")
            nc.expect("count(//*)", result)
            resident = resident_kb(pid)
            for item in range(GROWTH_ITEMS):
                name = "Huge%d" % item
                result = set_xml(first, PROPERTIES, name, element_of(name, HUGE_CHILDREN))
                nc.check(result == ERR_PARAM_INVALID, "%s answered %d" % (name, result))
            nc.check(get_xml(first, PROPERTIES, "count(//*)") == (0, before), "the refused elements changed the document")
            grown = resident_kb(pid) - resident
            nc.check(grown <= RESIDENT_GROWTH_KB, "resident memory grew by %d kB with refused elements" % grown)

            for item in range(FITTING_ITEMS):
                name = "Fits%d" % item
                nc.expect(name, set_xml(first, PROPERTIES, name, element_of(name, FITTING_CHILDREN)))
            result = set_xml(first, PROPERTIES, "Past", element_of("Past", FITTING_CHILDREN))
            nc.check(result == ERR_PARAM_INVALID, "an element past the document's bound answered %d" % result)
            result, count = get_xml(first, PROPERTIES, "count(Fits0/p) + count(Fits1/p) + count(Past)")
            nc.check((result, count) == (0, "%d.000000" % (FITTING_ITEMS * FITTING_CHILDREN)),
                     "the elements that fit answered %d %r" % (result, count))

            # The longest value is parsed before the document's bound refuses it.
            refused = (element_of("Huge", HUGE_CHILDREN), element_of("Longest", LONGEST_CHILDREN))

            def hostile_step():
                for value in refused:
                    result = set_xml(first, PROPERTIES, "Hostile", value)
                    if result != ERR_PARAM_INVALID:
                        return "an element of %d bytes answered %d" % (len(value), result)
                return None

            approvals_answered_while(address, port, hostile_step)
        finally:
            first.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


CMD_SET_NODE_INFO = 20
FORMAT_ERROR = 700015
LONGEST_NAME = "b" * 255
HUGE_NAME = "n" * 70000
# Discovery answers within milliseconds; this is for a loaded machine with a sanitized daemon.
DISCOVERY_SECONDS = 10


def set_node_name(control, name):
    return set_document_name(control, escape(name).encode())


def set_document_name(control, name):
    """The name as the request's document holds it: bytes, references included."""
    xml = b"<Cmd><Node><name>" + name + b"</name></Node></Cmd>"
    answer = control.request(CMD_SET_NODE_INFO, nc.document_request(xml))
    nc.check(len(answer) == 4, "CMD_SET_NODE_INFO reply of %d bytes" % len(answer))
    return struct.unpack("<I", answer)[0]


def strictly_parsed(text, what):
    """The document of a reply, which a strict XML parser (expat, through ElementTree) must read."""
    try:
        return ET.fromstring(text)
    except ET.ParseError as failure:
        raise nc.CheckFailed("%s is no XML a strict parser reads: %s" % (what, failure))


def discovered_name(port, seconds, when):
    try:
        return strictly_parsed(nc.discover(port, seconds), "the discovery reply").findtext("Node/name") or ""
    except nc.CheckFailed as failure:
        raise nc.CheckFailed("%s: %s" % (when, failure))
    except UnicodeDecodeError as failure:
        raise nc.CheckFailed("%s: the discovery reply is not UTF-8: %s" % (when, failure))


def saved_settings(settings, wanted):
    """The settings file once it holds the wanted text (the node server saves the name when it
    takes the node's update from its queue), or as it is after REPLY_SECONDS."""
    deadline = time.monotonic() + nc.REPLY_SECONDS
    while True:
        with open(settings, "rb") as f:
            saved = f.read()
        if wanted in saved or time.monotonic() > deadline:
            return saved
        time.sleep(0.1)


def stage_name(program, workdir, port):
    writable = os.path.join(workdir, "zorvatek_writeable")
    os.makedirs(writable, exist_ok=True)
    settings = os.path.join(writable, "qorinet_srv.xml")
    with open(settings, "w") as f:
        f.write('<?xml version="1.0"?>\n<QORINetServer>\n\t<NodeTitle>%s</NodeTitle>\n</QORINetServer>\n' % HUGE_NAME)
    with nc.serving_daemon(program, workdir, port) as daemon:
        first = discovered_name(port, nc.START_SECONDS, "with a settings file of a 70,000-character name")
        nc.check(first != HUGE_NAME, "the settings file's name of 70,000 characters was taken")
        warning = "warning: settings file %s: NodeTitle takes 70000 bytes" % settings
        nc.check(warning in daemon.error_text(), "no warning naming the settings file")
        control = nc.approve(daemon.address(port), port)
        try:
            result = set_node_name(control, HUGE_NAME)
            nc.check(result == FORMAT_ERROR, "a name of 70,000 characters answered %d" % result)
            name = discovered_name(port, DISCOVERY_SECONDS, "after a refused name")
            nc.check(name == first, "the refused name changed the node's name to %.20r" % name)
            nc.expect("a name of %d characters" % len(LONGEST_NAME), set_node_name(control, LONGEST_NAME))
            name = discovered_name(port, DISCOVERY_SECONDS, "with the longest name")
            nc.check(name == LONGEST_NAME, "the longest name was discovered as %.20r" % name)
        finally:
            control.close()
        name = discovered_name(port, DISCOVERY_SECONDS, "after the client left")
        nc.check(name == LONGEST_NAME, "after the client left the name was %.20r" % name)
        saved = saved_settings(settings, b"<NodeTitle>%s</NodeTitle>" % LONGEST_NAME.encode())
        nc.check(b"<NodeTitle>%s</NodeTitle>" % LONGEST_NAME.encode() in saved and HUGE_NAME.encode() not in saved,
                 "the settings file holds %.80r" % saved)
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# Names that are not UTF-8 or hold a character XML does not allow, as a request's document
# holds them; and names at the edges of what XML allows, with the name the node then has.
UNREADABLE_NAMES = (b"a&#1;b", b"a&#31;b", b"x\xff\xfey", b"a" * 254 + b"\xc3", b"n\xc3\x28m", b"a&#xFFFE;b",
                    b"a&#xFFFF;b", b"a&#0;b", b"a&#x0;b", b"a&#x00000;b")
READABLE_NAMES = ((b"a&#9;b", "a\tb"), (b"\xef\xbf\xbd", "\ufffd"), (b"\xf0\x9f\x98\x80", "\U0001F600"))
KEPT_NAME = "bench-7"


def log_discovered(port, net_addr):
    """The log discovery reply to a request naming net_addr, or None when none comes."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind((nc.LOOPBACK, 0))
        s.settimeout(0.5)
        request = nc.scan_request(nc.CMD_LOG_SCAN_REQUEST, net_addr, s.getsockname()[1])
        for _ in range(6):
            s.sendto(request, (nc.LOOPBACK, port + 3))
            try:
                datagram = s.recv(65536)
            except socket.timeout:
                continue
            nc.check(struct.unpack("<HHI", datagram[:8])[1] == nc.CMD_LOG_SCAN_REPLY, "log discovery reply command")
            return datagram[12:-32]
    return None


def stage_xml_names(program, workdir, port):
    writable = os.path.join(workdir, "zorvatek_writeable")
    os.makedirs(writable, exist_ok=True)
    settings = os.path.join(writable, "qorinet_srv.xml")
    # As a daemon that took such a name once saved it.
    with open(settings, "w") as f:
        f.write('<?xml version="1.0"?>\n<QORINetServer>\n\t<NodeTitle>a&#01;b</NodeTitle>\n</QORINetServer>\n')
    with nc.serving_daemon(program, workdir, port) as daemon:
        first = discovered_name(port, nc.START_SECONDS, "with a settings file of a name holding U+0001")
        warning = 'warning: settings file %s: NodeTitle "a\\x01b" holds U+0001, which XML does not allow' % settings
        nc.check(warning in daemon.error_text(), "no warning naming the settings file and its name")
        control = nc.approve(daemon.address(port), port)
        try:
            for name in UNREADABLE_NAMES:
                result = set_document_name(control, name)
                nc.check(result == FORMAT_ERROR, "the name %.40r answered %d" % (name, result))
                now = discovered_name(port, DISCOVERY_SECONDS, "after the name %.40r" % name)
                nc.check(now == first, "the name %.40r changed the node's name to %.40r" % (name, now))
            for name, taken in READABLE_NAMES:
                nc.expect("the name %r" % name, set_document_name(control, name))
                now = discovered_name(port, DISCOVERY_SECONDS, "after the name %r" % name)
                nc.check(now == taken, "the name %r was discovered as %r" % (name, now))
            nc.expect("the name %s" % KEPT_NAME, set_node_name(control, KEPT_NAME))
        finally:
            control.close()
        # The requester's own text goes into the log discovery reply.
        reply = log_discovered(port, b"127.0.0.1 &#1;\xff")
        if reply is not None:
            strictly_parsed(reply, "the log discovery reply to a net-addr holding U+0001")
        reply = log_discovered(port, b"127.0.0.1")
        nc.check(reply is not None, "no log discovery reply")
        strictly_parsed(reply, "the log discovery reply")
        saved = saved_settings(settings, b"<NodeTitle>%s</NodeTitle>" % KEPT_NAME.encode())
        nc.check(strictly_parsed(saved, "the settings file").findtext("NodeTitle") == KEPT_NAME,
                 "the settings file holds %.80r" % saved)
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    with nc.serving_daemon(program, workdir, port) as daemon:
        name = discovered_name(port, nc.START_SECONDS, "after a restart")
        nc.check(name == KEPT_NAME, "after a restart the name was %.40r" % name)
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# The slow client: its receive buffer, what it asks for at once and how it reads the answers;
# how long the node may take for the requests whose answers it queues before it reads no more
# of them (each is a library call that holds every client: a few tenths of a second on a
# sanitized daemon, more on a loaded machine); and how long the daemon may take to stop beside
# it (half a second on a sanitized daemon, before 5.5 s or never).
SLOW_RECEIVE_BUFFER = 4096
SLOW_REQUESTS = 40
SLOW_PIECE = 8192
SLOW_PAUSE_SECONDS = 1.5
SLOW_QUEUEING_SECONDS = 6.0
SLOW_STOP_SECONDS = 3.0


def slow_reads(sock, stop, pieces):
    """A piece of the answers every SLOW_PAUSE_SECONDS until stopped or the connection ends."""
    while not stop.wait(SLOW_PAUSE_SECONDS):
        try:
            piece = sock.recv(SLOW_PIECE)
        except OSError:
            return
        if not piece:
            return
        pieces.append(len(piece))


def stage_slow(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        slow = nc.approve(address, port, receive_buffer=SLOW_RECEIVE_BUFFER)
        stop = threading.Event()
        pieces = []
        reader = threading.Thread(target=slow_reads, args=(slow.sock, stop, pieces))
        try:
            nc.expect("CMD_OPEN_BOARD", slow.set_i32(0, nc.OPEN_BOARD, 0))
            for item in range(FITTING_ITEMS):
                name = "Fits%d" % item
                nc.expect(name, set_xml(slow, PROPERTIES, name, element_of(name, FITTING_CHILDREN)))
            for _ in range(SLOW_REQUESTS):
                slow.send(CMD_GETPARAMXML_STR, xml_request(PROPERTIES, "/*", ""))
            reader.start()
            time.sleep(SLOW_QUEUEING_SECONDS)
            # For a while, and until the slow client has read again: it is still served then.
            started = time.monotonic()
            read_before = len(pieces)
            while time.monotonic() < started + HOSTILE_SECONDS or len(pieces) == read_before:
                nc.check(time.monotonic() < started + HOSTILE_SECONDS + 2 * SLOW_PAUSE_SECONDS,
                         "the slow client read nothing more in %.1f s" % (time.monotonic() - started))
                timed("a fresh client's approval", lambda: refused_approval(address, port))
            pid = daemon.process.pid
            stopping = time.monotonic()
            os.kill(pid, signal.SIGTERM)
            status = nc.wait_for_status(pid, SLOW_STOP_SECONDS)
            nc.check(status is not None, "qorinet-srv still running %.1f s after SIGTERM beside a slow client"
                     % SLOW_STOP_SECONDS)
            nc.check(status == 0, "qorinet-srv exit status %d after SIGTERM" % status)
            print("stopped in %.2f s beside a client that read %d pieces" % (time.monotonic() - stopping, len(pieces)))
        finally:
            stop.set()
            try:
                slow.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            slow.sock.close()
            if reader.is_alive():
                reader.join()


# Two elements of 100,000 empty children (400 KB of text each) for each board's property
# document, which each document takes, and what the node's resident memory may grow by while
# the node's documents together take only what the node spares.
BOARD_ITEMS = 2
NODE_GROWTH_KB = 128 * 1024


def stage_boards(program, workdir, port):
    boards = len(nc.configured_boards())
    with nc.serving_daemon(program, workdir, port, environment=small_quarantine()) as daemon:
        _, first = first_client(daemon, port)
        pid = daemon.process.pid
        try:
            resident = resident_kb(pid)
            results = []
            for board in range(boards):
                target = "BoardId%d/BoardProperties" % board
                for item in range(BOARD_ITEMS):
                    name = "Grow%d" % item
                    results.append((target, name, set_xml(first, target, name, element_of(name, FITTING_CHILDREN))))
            taken = [(target, name) for target, name, result in results if result == 0]
            answers = [result for _, _, result in results]
            nc.check(0 < len(taken) < len(results) and
                     answers == [0] * len(taken) + [ERR_PARAM_INVALID] * (len(results) - len(taken)),
                     "%d elements on %d boards answered %s" % (len(results), boards, answers))
            grown = resident_kb(pid) - resident
            nc.check(grown <= NODE_GROWTH_KB, "resident memory grew by %d kB with %d of %d elements taken" % (
                grown, len(taken), len(results)))
            last = results[-1][0]
            result, count = get_xml(first, last, "count(Grow0) + count(Grow1)")
            nc.check((result, count) == (0, "0.000000"), "the refused elements answered %d %r" % (result, count))
            # Room given up is room to use again.
            target, name = taken[0]
            nc.expect("%s shrunk" % name, set_xml(first, target, name, "<%s/>" % name))
            nc.expect("an element in the room given up", set_xml(first, last, "Grow0",
                                                                  element_of("Grow0", FITTING_CHILDREN)))
        finally:
            first.close()
        nc.stop_with_sigint(pid, "qorinet-srv")


# The data protocol of a client is bits 8 to 15 of its "sw-version".
V1_VERSION = 0x10102
DATA_BYTE_BLOCKS = 10
DATA_ANSWER_SECONDS = 1.0


def approve_v1(address, port, data_port):
    """A client of the version-1 data protocol, whose data port the node connects to."""
    connection = nc.CommandConnection(address, port, nc.REPLY_SECONDS)
    xml = nc.document([("Client", "<cmd-version>%d</cmd-version><sw-version>%d</sw-version>"
                                  "<net-addr>127.0.0.1</net-addr><net-mask>255.0.0.0</net-mask>"
                                  "<ctrl_port>0</ctrl_port><data_port>%d</data_port>" % (V1_VERSION, V1_VERSION, data_port))])
    answer = connection.request(nc.CMD_CLIENT_INFO, nc.document_request(xml))
    nc.check(struct.unpack("<i", answer[:4])[0] == 0, "a version-1 client was not approved")
    return connection


def next_client_answered(address, port, beside):
    """The next client opens board 0 and sets its block size, answered within DATA_ANSWER_SECONDS."""
    control = nc.approve(address, port)
    try:
        nc.expect("CMD_OPEN_BOARD", control.set_i32(0, nc.OPEN_BOARD, 0))
        started = time.monotonic()
        nc.expect("CMD_BUFFER_BLOCK_SIZE", control.set_i32(0, nc.BUFFER_BLOCK_SIZE, nc.BLOCK_SAMPLES))
        waited = time.monotonic() - started
        nc.check(waited < DATA_ANSWER_SECONDS, "CMD_BUFFER_BLOCK_SIZE answered after %.2f s %s" % (waited, beside))
        nc.expect("CMD_CLOSE_BOARD", control.set_i32(0, nc.CLOSE_BOARD, 0))
    finally:
        control.close()


def blocks_in_order(data, count):
    """The next count sample blocks of board 0, numbered one after the other."""
    last = None
    while count > 0:
        flags, board, value, _ = nc.read_data_packet(data)
        if flags == 0x81 and value == 5:
            continue
        nc.check(flags == 0 and board == 0, "data packet flags 0x%02X board %d value %d" % (flags, board, value))
        nc.check(last is None or value == last + 1, "sample block %d after %s" % (value, last))
        last, count = value, count - 1


def stage_data_bytes(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        first = nc.approve(address, port)
        data = nc.data_connection(address, port)
        try:
            scan_size = nc.configure_board(first, 0)
            nc.check(scan_size > 0, "scan size %d" % scan_size)
            nc.expect("CMD_START_ACQUISITION", first.set_i32(0, nc.START_ACQUISITION, 0))
            blocks_in_order(data, 1)
            data.sendall(b"\xaa")
            blocks_in_order(data, DATA_BYTE_BLOCKS)
            first.close()
            next_client_answered(address, port, "beside one byte on a version-2 data connection")
        finally:
            data.close()

        listener = socket.socket()
        try:
            listener.bind((nc.LOOPBACK, 0))
            listener.listen(1)
            listener.settimeout(nc.SERVER_INFO_SECONDS)
            v1 = approve_v1(address, port, listener.getsockname()[1])
            data, _ = listener.accept()
            with data:
                data.settimeout(nc.SERVER_INFO_SECONDS)
                flags, _, value, _ = nc.read_data_packet(data)
                nc.check((flags, value) == (0x81, 1), "the version-1 data connection began with 0x%02X %d" % (flags, value))
                data.sendall(b"\xaa")
                v1.close()
                next_client_answered(address, port, "beside one byte on a version-1 data connection")
        finally:
            listener.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# A line break and what a record of the library's developer log looks like.
FORGED_STAMP = "2026-12-31 23:59:59"
FORGED = "\n" + FORGED_STAMP + ".000000 4242 E [E] [forged.cpp:1] FORGED LINE"
FORGED_SHOWN = "\\n" + FORGED_STAMP
# Longer than the answer that overwrites its beginning in the node's reply room.
FORGED_INPUT = "x" * 16 + FORGED
CLIENT_LOG_LEVELS = ("LogOnError", "LogCommand", "LogFuncCalls", "LogKernelCalls")
XML_GETS = 200
LONG_TEXT = 8 << 20


class LogStream:
    """The node's log service, read on a thread of its own: every record's text."""

    def __init__(self, address, port):
        self.sock = socket.create_connection((address, port + 5), timeout=nc.REPLY_SECONDS)
        self.records = []
        self.failure = None
        self.reader = threading.Thread(target=self.read)
        self.reader.start()

    def read(self):
        try:
            while True:
                command, payload = nc.read_message(self.sock)
                if command == nc.CMD_CLOSE:
                    return
                at = 0
                while at + 4 <= len(payload):
                    (length,) = struct.unpack("<I", payload[at:at + 4])
                    self.records.append(payload[at + 4:at + 4 + length].decode(errors="replace"))
                    at += 4 + length
        except (OSError, nc.CheckFailed) as error:
            if not isinstance(error, nc.CheckFailed) or "connection closed" not in str(error):
                self.failure = str(error)

    def close(self):
        self.sock.shutdown(socket.SHUT_RDWR)
        self.reader.join()
        self.sock.close()


def log_lines(workdir, name):
    found = glob.glob(os.path.join(workdir, "**", name), recursive=True)
    nc.check(len(found) == 1, "log files %s: %s" % (name, found))
    with open(found[0], "rb") as f:
        return f.read().decode(errors="replace").split("\n")


def no_forged_line(what, lines):
    planted = [line for line in lines if line.startswith(FORGED_STAMP)]
    nc.check(not planted, "%s: %d lines begin with the forged time stamp, the first %.100r" %
             (what, len(planted), planted[:1]))


def stage_forged_record(program, workdir, port):
    with nc.serving_daemon(program, workdir, port, extra=("--log", "debug")) as daemon:
        address, first = first_client(daemon, port)
        stream = LogStream(address, port)
        try:
            for level in CLIENT_LOG_LEVELS:
                nc.expect("loglevel %s" % level, set_struct(first, "driver/api", "loglevel", level))
                get_by(CMD_GETPARAMSTRUCT_STR, first, "BoardId0/AcqProp" + FORGED, "SampleRate" + FORGED)
                answer = first.request(CMD_GETPARAMSTRUCT_STR,
                                       xml_request("BoardId0/AcqProp", "SampleRate", FORGED_INPUT))
                nc.check(struct.unpack("<i", answer[:4])[0] == 0, "a 49 with a forged input failed")
                for _ in range(XML_GETS):
                    result, text = get_xml(first, PROPERTIES, "count(*) > 0")
                    nc.check((result, text) == (0, "1"), "a 57 answered %d %r" % (result, text))
                for command in (CMD_GETPARAMSTRUCT_STR, CMD_GETPARAMXML_STR):
                    result, _ = get_by(command, first, "t" * LONG_TEXT, "SampleRate")
                    nc.check(result != 0, "a target of 8 MiB answered %d" % result)
            time.sleep(1.5)  # the log service sends its records within this
        finally:
            first.close()
            stream.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    nc.check(stream.failure is None, "the log service stream: %s" % stream.failure)

    developer = log_lines(workdir, "KaLoQorin_Dev.log")
    command = log_lines(workdir, "KaLoQorin.log")
    node = log_lines(workdir, "qorinet_srv.log")
    for what, lines in (("the developer log", developer), ("the command log", command),
                        ("the node's log file", node), ("the log service stream", stream.records)):
        no_forged_line(what, lines)
    for record in stream.records:
        nc.check("\n" not in record and "\r" not in record, "a record of the log service holds a line break: %.100r" % record)
    nc.check(any(FORGED_SHOWN in line for line in node), "the node's log file shows no forged text")
    nc.check(any(FORGED_SHOWN in record for record in stream.records), "the log service shows no forged text")
    nc.check(any(FORGED_SHOWN in line for line in command), "the command log shows no forged text")
    nc.check(any("'" + FORGED_INPUT.replace("\n", "\\n") in line for line in developer),
             "the developer log shows no forged incoming text")

    entries = [line for line in developer if "Entering InternalGetParamXML_str(" in line]
    nc.check(len(entries) >= 2 * XML_GETS, "%d entry lines of the XML getter" % len(entries))
    shown = [line for line in entries if "std::string Var = ''," not in line]
    nc.check(not shown, "%d entry lines of the XML getter show an incoming text, the first %.200r" %
             (len(shown), shown[:1]))

    results = [line for line in command if " T [I] [" in line]
    nc.check(len(results) >= (len(CLIENT_LOG_LEVELS) - 1) * XML_GETS, "%d result lines" % len(results))
    unended = [line for line in results if not re.search(r", [A-Z_]+ \((0x)?-?[0-9a-f]+\)\r?$", line)]
    nc.check(not unended, "%d result lines end without their result, the first %.200r" % (len(unended), unended[:1]))
    long_lines = [line for line in results if "... (%d bytes)" % LONG_TEXT in line]
    nc.check(len(long_lines) >= 2 * (len(CLIENT_LOG_LEVELS) - 1),
             "%d result lines of a target of 8 MiB say its length" % len(long_lines))
    print("%d developer, %d command and %d node log lines, %d log service records, none forged" %
          (len(developer), len(command), len(node), len(stream.records)))


def main():
    return nc.script_main({"xpath": stage_xpath, "deep": stage_deep, "growth": stage_growth, "name": stage_name,
                           "xml_names": stage_xml_names, "slow": stage_slow, "boards": stage_boards,
                           "data_bytes": stage_data_bytes, "forged_record": stage_forged_record},
                          "qn_hostile_client_")


if __name__ == "__main__":
    sys.exit(main())
