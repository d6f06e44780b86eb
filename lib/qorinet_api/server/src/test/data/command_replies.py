#!/usr/bin/env python3
"""Independent peer of the command replies: writes command_replies.txt, one reply payload a
line as "<name> <hex>", built with struct from the reply layouts for the scripted answers the
command tests give the fake library. Every byte that is not a result, value or echo is zero."""
import struct
import sys


def text_reply(result, text):
    return struct.pack("<iI", result, len(text)) + text + b"\0"


def main():
    replies = [
        # board 2, code 0x1234 echoed at 4, value at 8, bytes 12-15 zero
        ("getparam_i32", struct.pack("<iIiI", 0, 0x1234, 0x11223344, 0)),
        ("getparam_i64", struct.pack("<iIq", -3, 0x20, -2)),
        ("setparam_i32", struct.pack("<i", 5)),
        ("setparam_i64", struct.pack("<i", -7)),
        ("unknown_99", struct.pack("<I", 700020)),
        ("format_error", struct.pack("<I", 700015)),
        ("getparamstruct_str", text_reply(0, b"abc")),
        ("getparamstruct_str_refused", text_reply(700015, b"")),
        ("getparamstruct_strlen", struct.pack("<iI", 0, 42)),
        ("board_status_1", struct.pack("<i6i", 0, 11, 12, 13, 14, 15, 16) + bytes(36)),
        ("board_status_unknown", struct.pack("<I", 700005) + bytes(60)),
        ("board_properties_none", struct.pack("<II", 2, 0)),
        # board 1 after its re-initialisation: the index echoed, the text the library gave
        ("board_properties_1", struct.pack("<II", 1, 25) + b'<P InstalledVersion="7"/>'),
        ("error_to_string", struct.pack("<iI", 7, 12) + b"ERR_NONE (0)"),
        ("error_to_string_none", struct.pack("<iI", 7, 0)),
        ("set_node_info", struct.pack("<I", 0)),
        ("can_errorcnt", struct.pack("<iI", 0, 9)),
        ("can_result", struct.pack("<i", 0)),
    ]
    for name, payload in replies:
        sys.stdout.write("%s %s\n" % (name, payload.hex()))


main()
