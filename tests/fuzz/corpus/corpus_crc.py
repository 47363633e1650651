"""The frame check of the meter's packets for the corpus generators, written out bit by bit apart from
the program's own table."""

import struct


def x25(data):
    """CRC-16/X-25: reflected 0x1021, start 0xFFFF, final complement."""
    reg = 0xFFFF
    for byte in data:
        reg ^= byte
        for _ in range(8):
            reg = (reg >> 1) ^ 0x8408 if reg & 1 else reg >> 1
    return reg ^ 0xFFFF


def sealed(data):
    """The data with its check appended, low byte first."""
    return data + struct.pack("<H", x25(data))
