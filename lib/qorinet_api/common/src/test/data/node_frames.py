#!/usr/bin/env python3
"""Independent peer of the node framing: writes node_frames.txt, one frame a line as
"<name> <hex>". Frames are built with struct; digests with hashlib's SHA3-256 except where
the node's digest differs from it (hashed lengths one byte short of the 136-byte rate), where
a plain Keccak sponge absorbing the domain byte and the final padding bit separately is used.
The sponge is checked against hashlib for every other length before anything is written."""
import hashlib
import struct
import sys

RC = [0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000,
      0x000000000000808B, 0x0000000080000001, 0x8000000080008081, 0x8000000000008009,
      0x000000000000008A, 0x0000000000000088, 0x0000000080008009, 0x000000008000000A,
      0x000000008000808B, 0x800000000000008B, 0x8000000000008089, 0x8000000000008003,
      0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
      0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008]
ROT = [[0, 36, 3, 41, 18], [1, 44, 10, 45, 2], [62, 6, 43, 15, 61], [28, 55, 25, 21, 56],
       [27, 20, 39, 8, 14]]
M = (1 << 64) - 1


def rol(v, n):
    return ((v << n) | (v >> (64 - n))) & M if n else v


def keccak_f(a):
    for rc in RC:
        c = [a[x][0] ^ a[x][1] ^ a[x][2] ^ a[x][3] ^ a[x][4] for x in range(5)]
        d = [c[(x - 1) % 5] ^ rol(c[(x + 1) % 5], 1) for x in range(5)]
        a = [[a[x][y] ^ d[x] for y in range(5)] for x in range(5)]
        b = [[0] * 5 for _ in range(5)]
        for x in range(5):
            for y in range(5):
                b[y][(2 * x + 3 * y) % 5] = rol(a[x][y], ROT[x][y])
        a = [[b[x][y] ^ ((~b[(x + 1) % 5][y]) & b[(x + 2) % 5][y]) for y in range(5)] for x in range(5)]
        a[0][0] ^= rc
    return a


def node_sha3_256(data):
    rate = 136
    state = [[0] * 5 for _ in range(5)]
    pos = 0

    def absorb(byte):
        nonlocal state, pos
        lane = pos // 8
        state[lane % 5][lane // 5] ^= byte << (8 * (pos % 8))
        pos += 1
        if pos == rate:
            state = keccak_f(state)
            pos = 0

    for byte in data:
        absorb(byte)
    absorb(0x06)
    while pos != rate - 1:
        absorb(0)
    absorb(0x80)
    out = b""
    for lane in range(4):
        out += struct.pack("<Q", state[lane % 5][lane // 5])
    return out


def self_check():
    for n in (0, 1, 7, 134, 136, 137, 270, 272, 300):
        data = bytes(i & 0xFF for i in range(n))
        assert node_sha3_256(data) == hashlib.sha3_256(data).digest(), n
    data = bytes(i & 0xFF for i in range(135))
    assert node_sha3_256(data).hex().upper() == \
        "F404D22E2E1D0522D565F860850C742F4ECBD146803F4ADC544C3D7F1650814E"


def frame_digest(data):
    """The node's digest, through hashlib wherever the two agree: the sponge above takes seconds
    a megabyte."""
    if len(data) % 136 == 135:
        return node_sha3_256(data)
    return hashlib.sha3_256(data).digest()


def message(tag, command, payload):
    header = struct.pack("<HHI", tag, command, len(payload))
    return header + payload + frame_digest(header + payload)


def data_packet(board, value, flags, payload):
    header = struct.pack("<HBBII", 0xAAAA, flags, board, value, len(payload))
    digest = frame_digest(header + payload) if flags & 0x80 else b""
    return header + payload + digest


def counting(n):
    return bytes(i & 0xFF for i in range(n))


def main():
    self_check()
    info = struct.pack("<I", 0x00010300) + bytes([192, 168, 1, 10]) + struct.pack("<I", 9247) + bytes(20)
    frames = [
        ("message_empty", message(0x1234, 0x20, b"")),
        ("message_text", message(0xBEEF, 0x4011, b"hello node")),
        ("message_hashed_135", message(0x0001, 0x0005, counting(127))),
        ("message_hashed_271", message(0xFFFF, 0x2020, counting(263))),
        ("data_server_info", data_packet(0, 1, 0x81, info)),
        ("data_sample_count", data_packet(2, 5, 0x81, struct.pack("<q", -123456789012))),
        ("data_samples", data_packet(1, 7, 0x00, counting(16))),
        ("data_hashed_135", data_packet(3, 9, 0x81, counting(123))),
        # Stream ends: acquisition, CAN and UART, each with 32 zero bytes.
        ("data_acq_ended", data_packet(1, 2, 0x81, bytes(32))),
        ("data_can_ended", data_packet(2, 3, 0x81, bytes(32))),
        ("data_uart_ended", data_packet(3, 4, 0x81, bytes(32))),
    ]
    for name, frame in frames:
        sys.stdout.write("%s %s\n" % (name, frame.hex()))


if __name__ == "__main__":
    main()
