#!/usr/bin/env python3
"""Hostile texts through the node, against the built qorinet-srv on simulated boards.

Stage "xpath": one approved client gives board 0's property document an element with many
empty children and a deep chain of elements (through the XML parameter calls), then sends the
XPath texts whose work grows with every step, union branch, count() term or ancestor walked:
each is refused with ERR_PARAM_INVALID and the document answers as before. While that client
sends the worst of them again and again, other clients are answered (the node refuses them a
session beside the approved one) each within a second: one client's text never holds the
node. The same with a deep comb in the wide element's place and texts that climb the tree
from its bottom or from each of its levels. Then the next client is approved and served.

The framing, the namespaces and the daemon come from node_client.py beside this script.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here."""
import os
import struct
import sys
import threading
import time
from xml.sax.saxutils import escape

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

CMD_SETPARAMXML_STR = 56
CMD_GETPARAMXML_STR = 57
ERR_PARAM_INVALID = 100007
SESSION_REFUSED = 700007
PROPERTIES = "BoardId0/BoardProperties"
WIDE_CHILDREN = 100000
CHAIN_DEPTH = 5000
# What a second client may wait for an answer while the first one's text is refused.
ANSWER_SECONDS = 1.0
HOSTILE_SECONDS = 3.0


def union(branches):
    return "|".join(["*"] * branches)


def self_steps(steps):
    return "*" + "/self::*" * steps


# The texts of the shapes, on the wide element or the deep chain.
HOSTILE_TEXTS = [
    (PROPERTIES + "/HuntWide", "count(%s)" % union(1000)),
    (PROPERTIES + "/HuntWide", "count(%s)" % self_steps(1000)),
    (PROPERTIES + "/HuntWide", "+".join(["count(*)"] * 1000)),
    (PROPERTIES + "/HuntWide", "count(%s)" % " | ".join([self_steps(150)] * 150)),
    (PROPERTIES + "/HuntDeep", "count(.//*[lang('x')])"),
]
WORST = HOSTILE_TEXTS[0]


def xml_request(target, item, value):
    xml = nc.document([("target", escape(target)), ("command", escape(item)), ("string", escape(value))])
    return nc.document_request(xml)


def set_xml(control, target, item, value):
    answer = control.request(CMD_SETPARAMXML_STR, xml_request(target, item, value))
    nc.check(len(answer) == 4, "CMD_SETPARAMXML_STR reply of %d bytes" % len(answer))
    return struct.unpack("<i", answer)[0]


def get_xml(control, target, item):
    answer = control.request(CMD_GETPARAMXML_STR, xml_request(target, item, ""))
    nc.check(len(answer) >= 8, "CMD_GETPARAMXML_STR reply of %d bytes" % len(answer))
    result, length = struct.unpack("<iI", answer[:8])
    return result, answer[8:8 + length].decode(errors="replace")


def timed(what, call):
    started = time.monotonic()
    value = call()
    waited = time.monotonic() - started
    nc.check(waited < ANSWER_SECONDS, "%s answered after %.2f s while another client's text ran" % (what, waited))
    return value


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


def others_answered_while_refused(first, address, port, worst):
    """While the first client sends the worst text again and again, each refused, a second
    client's approval is answered (refused beside the first) within a second, for a while."""
    stop = threading.Event()
    failures = []

    def hostile():
        try:
            while not stop.is_set():
                result, _ = get_xml(first, *worst)
                if result != ERR_PARAM_INVALID:
                    failures.append("%.40s... answered %d" % (worst[1], result))
                    return
        except (OSError, nc.CheckFailed) as error:
            failures.append(str(error))

    sender = threading.Thread(target=hostile)
    sender.start()
    try:
        deadline = time.monotonic() + HOSTILE_SECONDS
        while time.monotonic() < deadline and not failures:
            timed("a second client's approval", lambda: refused_approval(address, port))
    finally:
        stop.set()
        sender.join()
    nc.check(not failures, "the first client: %s" % "; ".join(failures))


def comb(levels):
    """A comb: that many levels of an element beside a nested one, "z" at the bottom."""
    return "<HuntWide>%s<z/>%s</HuntWide>" % ("<c><l/>" * levels, "</c>" * levels)


# Texts that climb the tree from the levels of a comb in the wide element's place: preceding::
# walks up from its context at each parent it passes, D * D / 2 steps from the bottom of a comb
# D levels deep (seconds here, for 19 bytes), and again from each context a predicate gives.
COMB_LEVELS = 40000
COMB_BOTTOM = PROPERTIES + "/descendant::z"
COMB_TEXTS = [
    (COMB_BOTTOM, "count(preceding::*)"),
    (COMB_BOTTOM, "count(preceding::*) + count(preceding::*)"),
    (COMB_BOTTOM, "count(ancestor::*[count(preceding::*) > 0])"),
    (PROPERTIES, "count(//l[count(preceding::*) > 0])"),
    (PROPERTIES + "/HuntWide//l[count(preceding::*) > 0]", "x"),
]


def comb_texts_refused(first, address, port):
    nc.expect("the comb", set_xml(first, PROPERTIES, "HuntWide", comb(COMB_LEVELS)))
    texts_refused(first, COMB_TEXTS)
    result, text = get_xml(first, COMB_BOTTOM, "count(preceding-sibling::*)")
    nc.check(result == 0 and text == "1.000000", "a walk beside the bottom answered %d %r" % (result, text))
    others_answered_while_refused(first, address, port, COMB_TEXTS[0])


def stage_xpath(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        nc.discover(port, nc.START_SECONDS)
        address = daemon.address(port)
        first = nc.approve(address, port)
        try:
            nc.expect("CMD_OPEN_BOARD", first.set_i32(0, nc.OPEN_BOARD, 0))
            nc.expect("HuntWide", set_xml(first, PROPERTIES, "HuntWide",
                                          "<HuntWide>%s</HuntWide>" % ("<p/>" * WIDE_CHILDREN)))
            nc.expect("HuntDeep", set_xml(first, PROPERTIES, "HuntDeep",
                                          "<HuntDeep>%s%s</HuntDeep>" % ("<c>" * CHAIN_DEPTH, "</c>" * CHAIN_DEPTH)))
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


def main():
    return nc.script_main({"xpath": stage_xpath}, "qn_hostile_client_")


if __name__ == "__main__":
    sys.exit(main())
