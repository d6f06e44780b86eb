#!/usr/bin/env python3
"""Texts and names a strict XML parser refuses, against the built qorinet-srv on simulated boards:
every XML document the node sends is one that every strict reader reads, expat with namespace
processing (as ElementTree and the namespace-aware readers of other languages read) and without,
and libxml2 as xmllint reads (from the standard input, never from the network; a status other
than 0 or anything on its standard error, its namespace errors and warnings as well, is a
refusal). Without xmllint (the Debian package libxml2-utils) a stage fails, naming it.

Stage "sets": an approved client sets texts that are not XML text (C0 controls, raw and as
references; U+FFFE and U+FFFF, raw and as references; bytes that begin no UTF-8 character, a
character cut at the end, a lead byte without its continuation, an encoded surrogate, raw and as
"&#xD800;", an overlong form, a five-byte form) and the references to U+0000 ("&#0;", "&#x0;",
"&#x00000;"): on board 0's serial number and the first enclosure's name and user data through
CMD_SETPARAMXML_STR, as the item's text and as the item's XML, and inside the whole enclosure
document through CMD_SETPARAMSTRUCT_STR. Each is answered ERR_PARAM_INVALID, and every document
of commands 18 (board 0's properties), 49 (board 0's property document, both enclosures'
documents) and 57 (board 0's property document as "/*" and as "." and its BoardInfo, both
enclosures' documents so and their EnclosureInfo) is read by every strict reader and is as it
was. Texts of other languages, a tab and a line feed are taken and printed as they are.

Stage "names": the client sets markup whose names a namespace-aware reader refuses (an element
or an attribute of an undeclared prefix, a prefix declared empty or undeclared, the prefixes xml
and xmlns bound to other names or their namespaces bound to other prefixes, names of two colons
or beginning or ending with one, two prefixes of one namespace on one attribute name, a repeated
attribute name, a local name of an element or an attribute or a declared prefix that begins with
a digit, a hyphen, a full stop, a middle dot or a combining accent) as board 0's serial number
through CMD_SETPARAMXML_STR and as the UserData element of the whole enclosure document through
CMD_SETPARAMSTRUCT_STR: each is answered ERR_PARAM_INVALID, and every document of commands 18,
49 and 57 is read by every strict reader and is as it was. A declared prefix, xml:lang and local
names beginning with a non-ASCII letter or an underscore are taken both ways and printed as they
are.

Stage "config": the daemon runs from a directory of its own whose library configuration holds,
as the first enclosure's user data, "Sim&#1;KALO2" and, as the second's, "Sim", 0xFF 0xFE,
"KALO2", at the shipped log level: every document of commands 18, 49 and 57 is read by every
strict reader from the start, the user data with U+FFFD in place of what XML does not allow, and
the library's log names each item it mended once, however often the documents are asked for.

Stage "listings": the daemon runs from a directory of its own whose listing archive holds, last
in the BoardInfo of the board listing's property template, "<p:1b xmlns:p='urn:p'/>" and, first
in the catalogue entry of each enclosure the configuration simulates, "<p:2c xmlns:p='urn:p'/>":
every document of commands 18, 49 and 57 of every board and both enclosures, asked twice, and
the file copies the library writes of every board's and both enclosures' property documents
(SystemXML/Board<N>_Properties.XML, Enc<N>_Properties.xml) are read by every strict reader, each
BoardInfo holding p_1b and each EnclosureInfo p_2c in place of the name, and the library's log
names each mended item once.

The framing, the namespaces and the daemon come from node_client.py beside this script.
Exit status 0 when every check passed, 1 when one failed, 77 when the stage cannot run here."""
import glob
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import xml.parsers.expat as expat
import zipfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_client as nc  # noqa: E402

CMD_GET_BOARD_PROPERTIES = 18
CMD_SETPARAMSTRUCT_STR = 48
CMD_GETPARAMSTRUCT_STR = 49
CMD_SETPARAMXML_STR = 56
CMD_GETPARAMXML_STR = 57
ERR_PARAM_INVALID = 100007

# The texts as the client's request spells them, and whether each is a reference its parse
# decodes (which the library gets as a reference only when the request spells its "&").
REFERENCES = (b"S&#1;N", b"S&#31;N", b"S&#xFFFE;N", b"S&#xFFFF;N", b"S&#xD800;N", b"x&#0;y", b"x&#x0;y",
              b"x&#x00000;y")
RAW_TEXTS = tuple(b"S%cN" % c for c in range(1, 0x20) if c not in (0x09, 0x0A, 0x0D)) + (
    b"S\xef\xbf\xbeN", b"S\xef\xbf\xbfN", b"S\xff\xfeN", b"SN\xc3", b"S\xc3\x28N", b"S\xed\xa0\x80N", b"S\xc0\xafN",
    b"S\xf8\x88\x80\x80\x80N")
GOOD_TEXTS = ("Gr\u00f6\u00dfe caf\u00e9", "\u6e29\u5ea6", "Rack \U0001F600", "a\tb\nc")
# Board 0's serial number, the first enclosure's name and user data: target, item, element.
ITEMS = (("BoardID0/boardproperties/BoardInfo", "SerialNumber", "SerialNumber"),
         ("EnclosureID0/EncProperties", "EnclosureInfo/Name", "Name"),
         ("EnclosureID0/EncProperties", "EnclosureInfo/UserData", "UserData"))
ENCLOSURES = ("EnclosureID0", "EnclosureID1")


def escaped(text):
    """Markup carried as a request's text: the library gets the markup itself."""
    return text.replace(b"&", b"&amp;").replace(b"<", b"&lt;").replace(b">", b"&gt;")


def text_request(target, item, value=None):
    xml = b"<Cmd><target>%s</target><command>%s</command>" % (target.encode(), item.encode())
    if value is not None:
        xml += b"<string>%s</string>" % value
    return nc.document_request(xml + b"</Cmd>")


def set_text(control, command, target, item, value):
    answer = control.request(command, text_request(target, item, value))
    nc.check(len(answer) == 4, "command %d reply of %d bytes" % (command, len(answer)))
    return struct.unpack("<i", answer)[0]


def text_answer(answer, what):
    nc.check(len(answer) >= 8, "%s: a reply of %d bytes" % (what, len(answer)))
    result, length = struct.unpack("<iI", answer[:8])
    return result, answer[8:8 + length]


def get_text(control, command, target, item):
    """The text of a get that succeeds, as bytes."""
    value = b"" if command == CMD_GETPARAMSTRUCT_STR else None
    result, text = text_answer(control.request(command, text_request(target, item, value)),
                               "command %d of %s %s" % (command, target, item))
    nc.check(result == 0, "command %d of %s %s answered %d" % (command, target, item, result))
    return text


# Readers of the node's documents read with namespace processing or without; the first two
# refuse names the last takes. A reader with namespaces refuses a namespace name that holds the
# character it joins names with: ElementTree's "}", xml.dom's blank.
STRICT_READERS = (("expat with namespaces as ElementTree reads", lambda: expat.ParserCreate(namespace_separator="}")),
                  ("expat with namespaces as xml.dom reads", lambda: expat.ParserCreate(namespace_separator=" ")),
                  ("expat", expat.ParserCreate))
# libxml2's reader, from the standard input and never from the network. It tells a namespace
# error on its standard error and still ends with status 0.
XMLLINT = ("xmllint", "--noout", "--nonet", "-")


def xmllint_refusal(text):
    """What xmllint says of the text on its standard error or by its status; None when it says
    nothing."""
    if shutil.which(XMLLINT[0]) is None:
        raise nc.CheckFailed("xmllint, a strict reader of every document here, is missing: install the Debian package "
                             "libxml2-utils (./build.sh installs it)")
    run = subprocess.run(XMLLINT, input=text, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         timeout=nc.REPLY_SECONDS)
    if run.returncode == 0 and not run.stderr:
        return None
    return "xmllint (status %d): %s" % (run.returncode, run.stderr.decode(errors="replace").strip()[:600])


def refusal(text):
    """Why a strict reader refuses the text; None when every one reads it."""
    for reader, create in STRICT_READERS:
        try:
            create().Parse(text, True)
        except expat.ExpatError as failure:
            return "%s: %s" % (reader, failure)
    return xmllint_refusal(text)


def strictly_read(text, what):
    """The text as ElementTree reads it, once every strict reader read it."""
    failure = refusal(text)
    if failure is None:
        try:
            return ET.fromstring(text)
        except ET.ParseError as parse_error:
            failure = "ElementTree: %s" % parse_error
    raise nc.CheckFailed("%s is no XML a strict parser reads: %s: %.300r" % (what, failure, text))


def board_documents(control, board):
    """The board's documents of commands 18, 49 and 57: (what, bytes)."""
    index, properties = text_answer(control.request(CMD_GET_BOARD_PROPERTIES, struct.pack("<I", board)),
                                    "command 18 of board %d" % board)
    nc.check(index == board, "command 18 of board %d answered board %d" % (board, index))
    target = "BoardID%d/boardproperties" % board
    return [("command 18 of board %d" % board, properties),
            ("BoardProperties of BoardId%d" % board,
             get_text(control, CMD_GETPARAMSTRUCT_STR, "BoardId%d" % board, "BoardProperties")),
            ("board %d's property document" % board, get_text(control, CMD_GETPARAMXML_STR, target, "/*")),
            ("board %d's property document as ." % board, get_text(control, CMD_GETPARAMXML_STR, target, ".")),
            ("board %d's BoardInfo" % board, get_text(control, CMD_GETPARAMXML_STR, target, "BoardInfo"))]


def enclosure_documents(control, enclosure):
    """The enclosure's documents of commands 49 and 57: (what, bytes)."""
    target = enclosure + "/EncProperties"
    return [("enclosureproperties of %s" % enclosure,
             get_text(control, CMD_GETPARAMSTRUCT_STR, enclosure, "enclosureproperties")),
            ("%s's document" % enclosure, get_text(control, CMD_GETPARAMXML_STR, target, "/*")),
            ("%s's document as ." % enclosure, get_text(control, CMD_GETPARAMXML_STR, target, ".")),
            ("%s's EnclosureInfo" % enclosure, get_text(control, CMD_GETPARAMXML_STR, target, "EnclosureInfo"))]


def documents(control, boards=(0,)):
    """Every document of commands 18, 49 and 57 of the boards (board 0 by default) and both
    enclosures, each read by every strict reader: (what, bytes)."""
    found = [document for board in boards for document in board_documents(control, board)]
    for enclosure in ENCLOSURES:
        found += enclosure_documents(control, enclosure)
    for what, text in found:
        strictly_read(text, what)
    return found


USER_DATA = re.compile(rb"<UserData(?:\s[^>]*)?>.*?</UserData>", re.DOTALL)


def enclosure_document_holding(control, spelled):
    """The first enclosure's document with its UserData element spelled so, as a request
    carries it."""
    document = get_text(control, CMD_GETPARAMSTRUCT_STR, ENCLOSURES[0], "enclosureproperties")
    found = [match.span() for match in USER_DATA.finditer(document)]
    nc.check(len(found) == 1, "%d UserData elements in %.300r" % (len(found), document))
    begin, end = found[0]
    return escaped(document[:begin]) + spelled + escaped(document[end:])


def enclosure_document_with(control, spelled):
    """The first enclosure's document with its user data spelled so, as a request carries it."""
    return enclosure_document_holding(control, escaped(b"<UserData>") + spelled + escaped(b"</UserData>"))


def approved_client(daemon, port):
    nc.discover(port, nc.START_SECONDS)
    return nc.approve(daemon.address(port), port)


def stage_sets(program, workdir, port):
    with nc.serving_daemon(program, workdir, port) as daemon:
        control = approved_client(daemon, port)
        try:
            before = documents(control)
            for spelled in RAW_TEXTS + REFERENCES:
                inner = escaped(spelled) if spelled in REFERENCES else spelled
                for target, item, element in ITEMS:
                    as_xml = escaped(b"<%s>" % element.encode()) + inner + escaped(b"</%s>" % element.encode())
                    for value in (spelled, as_xml):
                        result = set_text(control, CMD_SETPARAMXML_STR, target, item, value)
                        nc.check(result == ERR_PARAM_INVALID,
                                 "%s %s set to %r answered %d" % (target, item, value, result))
                whole = enclosure_document_with(control, inner)
                result = set_text(control, CMD_SETPARAMSTRUCT_STR, ENCLOSURES[0], "enclosureproperties", whole)
                nc.check(result == ERR_PARAM_INVALID, "the enclosure document holding %r answered %d" % (spelled, result))
                nc.check(documents(control) == before, "a refused %r changed a document" % spelled)
            print("%d texts refused in %d ways each; every document read and unchanged" %
                  (len(RAW_TEXTS + REFERENCES), 2 * len(ITEMS) + 1))
            for good in GOOD_TEXTS:
                spelled = good.encode()
                for target, item, _ in ITEMS:
                    nc.expect("%s %s set to %r" % (target, item, good),
                              set_text(control, CMD_SETPARAMXML_STR, target, item, spelled))
                nc.expect("the enclosure document holding %r" % good,
                          set_text(control, CMD_SETPARAMSTRUCT_STR, ENCLOSURES[0], "enclosureproperties",
                                   enclosure_document_with(control, spelled)))
                found = dict(documents(control))
                board = strictly_read(found["BoardProperties of BoardId0"], "board 0's document")
                nc.check(board.findtext("BoardInfo/SerialNumber") == good, "the serial number %r was not taken" % good)
                enclosure = strictly_read(found["enclosureproperties of EnclosureID0"], "the enclosure's document")
                nc.check(enclosure.findtext("EnclosureInfo/UserData") == good, "the user data %r was not taken" % good)
        finally:
            control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# The markup as attributes of an element and its content, and whether a namespace-aware reader
# takes it. The same table as the C++ tests' (lib/testing/unreadable_names.h), which Python
# cannot include: change both together.
MARKUP_CASES = (
    ("an element of an undeclared prefix", b"", b"<p:q>x</p:q>", False),
    ("an attribute of an undeclared prefix", b" p:k='1'", b"x", False),
    ("a prefix declared empty", b" xmlns:p=''", b"x", False),
    ("a prefix undeclared below its declaration", b" xmlns:p='urn:p'", b"<p:q xmlns:p=''/>", False),
    ("the prefix xml bound to another name", b" xmlns:xml='urn:x'", b"x", False),
    ("the prefix xmlns declared", b" xmlns:xmlns='urn:x'", b"x", False),
    ("a prefix bound to the namespace of xml", b" xmlns:p='http://www.w3.org/XML/1998/namespace'", b"x", False),
    ("the default namespace bound to that of xmlns", b" xmlns='http://www.w3.org/2000/xmlns/'", b"x", False),
    ("an element of the prefix xmlns", b"", b"<xmlns:q/>", False),
    ("a name of two colons", b" xmlns:a='urn:a'", b"<a:b:c/>", False),
    ("an attribute name of two colons", b" xmlns:a='urn:a' a:b:c='1'", b"x", False),
    ("an element name beginning with a colon", b"", b"<:q/>", False),
    ("an attribute name ending with a colon", b" k:='1'", b"x", False),
    ("two prefixes of one namespace on one attribute name", b" xmlns:x='urn:u' xmlns:y='urn:u' x:k='1' y:k='2'", b"x",
     False),
    ("a namespace name holding the separator of ElementTree", b" xmlns:p='urn:a}b'", b"x", False),
    ("a namespace name holding a blank", b" xmlns='urn:a b'", b"x", False),
    ("a repeated attribute name", b" k='1' k='2'", b"x", False),
    ("a local name beginning with a digit", b" xmlns:p='urn:p'", b"<p:1b/>", False),
    ("a local name beginning with a hyphen", b" xmlns:p='urn:p'", b"<p:-b/>", False),
    ("a local name beginning with a full stop", b" xmlns:p='urn:p'", b"<p:.b/>", False),
    ("a local name beginning with a middle dot", b" xmlns:p='urn:p'", "<p:\u00B7b/>".encode(), False),
    ("a local name beginning with a combining accent", b" xmlns:p='urn:p'", "<p:\u0301b/>".encode(), False),
    ("an attribute's local name beginning with a digit", b" xmlns:p='urn:p' p:1k='1'", b"x", False),
    ("a declared prefix beginning with a digit", b" xmlns:1p='urn:p'", b"x", False),
    ("a declared prefix", b" xmlns:p='urn:p'", b"<p:q p:k='1'>x</p:q>", True),
    ("xml:lang", b" xml:lang='de'", b"x", True),
    ("a local name beginning with a non-ASCII letter", b" xmlns:p='urn:p'", "<p:\u00E9b>x</p:\u00E9b>".encode(), True),
    ("a local name beginning with an underscore", b" xmlns:p='urn:p'", b"<p:_b>x</p:_b>", True),
)


def markup_of(element, readable):
    """An element named so, holding each markup of that kind: (what, xml)."""
    return tuple((what, b"<" + element + attributes + b">" + content + b"</" + element + b">")
                 for what, attributes, content, taken in MARKUP_CASES if taken == readable)


def unreadable_markup(element):
    """Each refused by a namespace-aware reader (a repeated attribute name by every strict reader)."""
    return markup_of(element, False)


def readable_markup(element):
    """Namespaces a reader resolves: taken, and printed as they are."""
    return markup_of(element, True)


def set_serial_number(control, markup):
    return set_text(control, CMD_SETPARAMXML_STR, ITEMS[0][0], ITEMS[0][1], escaped(markup))


def set_user_data_in_document(control, markup):
    return set_text(control, CMD_SETPARAMSTRUCT_STR, ENCLOSURES[0], "enclosureproperties",
                    enclosure_document_holding(control, escaped(markup)))


# The element each way of the stage "names" sets, and the document and path that show it.
NAMED_SETS = (("board 0's serial number through command 56", b"SerialNumber", set_serial_number,
               "BoardProperties of BoardId0", "BoardInfo/SerialNumber"),
              ("the enclosure document through command 48", b"UserData", set_user_data_in_document,
               "enclosureproperties of EnclosureID0", "EnclosureInfo/UserData"))


def shape(element):
    """An element as a namespace-aware reader sees it: names resolved, blanks between elements
    left out."""
    return (element.tag, sorted(element.attrib.items()), (element.text or "").strip(),
            [(shape(child), (child.tail or "").strip()) for child in element])


def stage_names(program, workdir, port):
    # A reader here that took these could not tell a document holding them.
    for _, element, _, _, _ in NAMED_SETS:
        for what, markup in unreadable_markup(element):
            nc.check(refusal(markup) is not None, "the strict readers here take %s: %r" % (what, markup))
    with nc.serving_daemon(program, workdir, port) as daemon:
        control = approved_client(daemon, port)
        try:
            before = documents(control)
            for way, element, put, _, _ in NAMED_SETS:
                for what, markup in unreadable_markup(element):
                    result = put(control, markup)
                    nc.check(result == ERR_PARAM_INVALID, "%s holding %s answered %d: %r" % (way, what, result, markup))
                    nc.check(documents(control) == before, "%s holding %s changed a document" % (way, what))
            print("%d sets of names a namespace-aware reader refuses, refused in %d ways each; every document read "
                  "and unchanged" % (len(unreadable_markup(b"x")), len(NAMED_SETS)))
            for way, element, put, document, path in NAMED_SETS:
                for what, markup in readable_markup(element):
                    nc.expect("%s holding %s" % (way, what), put(control, markup))
                    shown = strictly_read(dict(documents(control))[document], document).find(path)
                    nc.check(shown is not None and shape(shown) == shape(strictly_read(markup, what)),
                             "%s holding %s shows %r" % (way, what, "nothing" if shown is None else ET.tostring(shown)))
            print("%s taken in %d ways; every document read" %
                  (" and ".join(what for what, _ in readable_markup(b"x")), len(NAMED_SETS)))
        finally:
            control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")


# The shipped configuration's user data of both enclosures, what this stage puts there, and what
# the documents then hold.
CONFIG_TEXTS = ((b"<UserData>53696D756C61746564204B414C4F32</UserData>", b"<UserData>Sim&#1;KALO2</UserData>",
                 "Sim\ufffdKALO2"),
                (b"<UserData>53696D756C61746564204B414C4F32207365636F6E6420656E636C6F73757265</UserData>",
                 b"<UserData>Sim\xff\xfeKALO2</UserData>", "Sim\ufffd\ufffdKALO2"))
ASKED = 3
MENDED = "A print of "


def unreadable_configuration(program, workdir):
    """A program directory of its own whose configuration holds the stage's user data; its
    program."""
    copy = nc.own_program_directory(program, workdir)
    config = pathlib.Path(copy).parent / "hxcor_api_config.xml"
    text = config.read_bytes()
    for shipped, hostile, _ in CONFIG_TEXTS:
        nc.check(text.count(shipped) == 1, "the configuration holds %r %d times" % (shipped, text.count(shipped)))
        text = text.replace(shipped, hostile)
    config.write_bytes(text)
    return copy


def mended_items(workdir):
    """The library log's records of items a print mended: (level, message)."""
    logs = glob.glob(os.path.join(workdir, "**", "KaLoQorin_Dev.log"), recursive=True)
    nc.check(len(logs) == 1, "the library's logs: %s" % logs)
    with open(logs[0], "rb") as log:
        lines = log.read().decode(errors="replace").splitlines()
    return [line for line in lines if MENDED in line]


def stage_config(program, workdir, port):
    copy = unreadable_configuration(program, workdir)
    with nc.serving_daemon(copy, workdir, port) as daemon:
        control = approved_client(daemon, port)
        try:
            for _ in range(ASKED):
                found = dict(documents(control))
                for enclosure, (_, _, shown) in zip(ENCLOSURES, CONFIG_TEXTS):
                    document = strictly_read(found["enclosureproperties of %s" % enclosure], enclosure)
                    user_data = document.findtext("EnclosureInfo/UserData")
                    nc.check(user_data == shown, "%s's user data read %r" % (enclosure, user_data))
        finally:
            control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    named = mended_items(workdir)
    nc.check(len(named) == len(CONFIG_TEXTS), "the library's log names %d mended items: %s" % (len(named), named))
    for line, fault in zip(named, ("holds U+0001, which XML does not allow", "is not UTF-8")):
        nc.check(" [E] " in line and "/UserData mended what a strict XML parser refuses: its text " + fault in line,
                 "the library's log line %r" % line)
    print("the library's log names each mended item once: %s" % [line[line.index(MENDED):] for line in named])


# What the stage "listings" adds to the listing archive's documents: a name whose prefix its
# element declares and whose local name does not begin as a name may, in the info element of
# every board's and every enclosure's property document; and the name the prints show instead.
LISTED_NAMES = (("BoardInfo", b"<p:1b xmlns:p='urn:p'/>", "p_1b"),
                ("EnclosureInfo", b"<p:2c xmlns:p='urn:p'/>", "p_2c"))
LISTINGS_ASKED = 2
BOARD_LISTING = "XML/BoardListing.xml"
ENCLOSURE_LISTING = "XML/EnclosureListing.xml"


def with_board_name(listing):
    """The board listing whose property template, which every board's property document is
    built from, holds the stage's board element last in its BoardInfo."""
    template = listing.find(b"<PropertyTemplate>")
    nc.check(template >= 0 and listing.count(b"<PropertyTemplate>") == 1,
             "the board listing holds %d property templates" % listing.count(b"<PropertyTemplate>"))
    end = listing.find(b"</BoardInfo>", template)
    nc.check(end >= 0, "the board listing's property template holds no BoardInfo")
    return listing[:end] + LISTED_NAMES[0][1] + listing[end:]


def with_enclosure_name(listing, catalogued):
    """The enclosure listing whose catalogue entries of those enclosure names, which their
    property documents' EnclosureInfo is copied from, hold the stage's enclosure element first."""
    for name in catalogued:
        entries = [entry.end() for entry in re.finditer(rb'<KEY EncName="%s"[^>]*>' % re.escape(name), listing)]
        nc.check(len(entries) == 1, "the enclosure listing holds %d entries of %r" % (len(entries), name))
        listing = listing[:entries[0]] + LISTED_NAMES[1][1] + listing[entries[0]:]
    return listing


def unreadable_listings(program, workdir):
    """A program directory of its own whose listing archive holds the stage's names; its
    program."""
    copy = nc.own_program_directory(program, workdir)
    directory = pathlib.Path(copy).parent
    simulated = ET.parse(directory / "hxcor_api_config.xml").getroot().iterfind(
        "Configuration/Simulation/SimulatedEnclosures/*/KEY")
    catalogued = sorted({key.get("EncName").encode() for key in simulated})
    nc.check(catalogued, "the configuration simulates no enclosure")
    changes = {BOARD_LISTING: with_board_name,
               ENCLOSURE_LISTING: lambda listing: with_enclosure_name(listing, catalogued)}
    archive = directory / "ZkQorin.lst"
    with zipfile.ZipFile(archive) as listings:
        members = [(info, listings.read(info)) for info in listings.infolist()]
    missing = set(changes) - {info.filename for info, _ in members}
    nc.check(not missing, "the listing archive holds no %s" % sorted(missing))
    with zipfile.ZipFile(archive, "w") as listings:
        for info, data in members:
            listings.writestr(info, changes[info.filename](data) if info.filename in changes else data)
    return copy


def check_listed_names_mended(root, what):
    """Every info element of the document holds its name once, as the print mended it, and no
    other element holds it."""
    infos = 0
    for info, _, shown in LISTED_NAMES:
        holders = list(root.iter(info))
        infos += len(holders)
        for holder in holders:
            nc.check(len(holder.findall(shown)) == 1, "%s's %s holds %d elements %s: %.300r" %
                     (what, info, len(holder.findall(shown)), shown, ET.tostring(holder)))
        nc.check(len(list(root.iter(shown))) == len(holders), "%s holds %s outside its %s" % (what, shown, info))
    nc.check(infos > 0, "%s holds none of %s" % (what, [info for info, _, _ in LISTED_NAMES]))


def system_xml_files(workdir, boards):
    """The file copies of the boards' and enclosures' property documents the library wrote:
    (what, bytes)."""
    folders = glob.glob(os.path.join(workdir, "**", "SystemXML"), recursive=True)
    nc.check(len(folders) == 1, "the library's SystemXML folders: %s" % folders)
    names = ["Board%d_Properties.XML" % board for board in range(boards)]
    names += ["Enc%d_Properties.xml" % enclosure for enclosure in range(len(ENCLOSURES))]
    found = []
    for name in names:
        path = os.path.join(folders[0], name)
        nc.check(os.path.isfile(path), "the library wrote no %s" % path)
        with open(path, "rb") as copy:
            found.append((name, copy.read()))
    return found


def stage_listings(program, workdir, port):
    copy = unreadable_listings(program, workdir)
    boards = len(nc.configured_boards())
    with nc.serving_daemon(copy, workdir, port) as daemon:
        control = approved_client(daemon, port)
        try:
            for _ in range(LISTINGS_ASKED):
                found = documents(control, range(boards))
                for what, text in found:
                    check_listed_names_mended(strictly_read(text, what), what)
        finally:
            control.close()
        nc.stop_with_sigint(daemon.process.pid, "qorinet-srv")
    print("%d documents of %d boards and %d enclosures read, asked %d times, each showing %s" %
          (len(found), boards, len(ENCLOSURES), LISTINGS_ASKED, " and ".join(shown for _, _, shown in LISTED_NAMES)))
    files = system_xml_files(workdir, boards)
    for what, text in files:
        check_listed_names_mended(strictly_read(text, what), what)
    print("%d file copies read, each showing the names mended" % len(files))
    named = mended_items(workdir)
    paths = [re.search(r"A print of (\S+) mended what a strict XML parser refuses: ", line) for line in named]
    nc.check(all(paths), "the library's log lines of mended items: %s" % named)
    paths = [path.group(1) for path in paths]
    nc.check(len(set(paths)) == len(paths), "the library's log names a mended item more than once: %s" % named)
    for line, path in zip(named, paths):
        nc.check(" [E] " in line and any(path.endswith("/%s/%s" % (info, shown)) for info, _, shown in LISTED_NAMES),
                 "the library's log line %r" % line)
    for info, _, shown in LISTED_NAMES:
        nc.check(any(path.endswith("/%s/%s" % (info, shown)) for path in paths),
                 "the library's log names no mended %s/%s: %s" % (info, shown, named))
    print("the library's log names each mended item once: %s" % paths)


def main():
    return nc.script_main({"sets": stage_sets, "names": stage_names, "config": stage_config,
                           "listings": stage_listings}, "qn_xml_documents_")


if __name__ == "__main__":
    sys.exit(main())
