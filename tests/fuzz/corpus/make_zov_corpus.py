#!/usr/bin/env python3
"""Writes the starting inputs of the zov_c packet and TS/TU fuzz targets. Each file shows the
fuzzer one shape of input it would not easily find by itself: a complete answer of every type
with a good CRC, and the near misses around it. The CRC is computed here by a plain bitwise
CRC-16/X-25, independently of the program. Run once from any folder; the files land in
corpus/zov_packet/ and corpus/tstu/ beside this script. Names say what each file exercises.
"""
import os
import struct

from corpus_crc import sealed

HERE = os.path.dirname(os.path.abspath(__file__))


def answer(cls, obj, op, data=b"", result=0, flags=1, kind=4, address=5, status=0):
    """Packet head, answer head (kind and length word little-endian), data, CRC."""
    word = (kind << 13) | (7 + len(data))
    return sealed(struct.pack("<BBHBBBBB", address, flags, word, status, cls, obj, op, result) + data)


def ts_module(register, number, count, address):
    return struct.pack("<HHHB", register, number, count, address)


def tu_module(register, number, address):
    return struct.pack("<HHB", register, number, address)


# 13:45:07.250 on Saturday 9 March 2024, winter time (CP56Time2a).
STAMP = struct.pack("<HBBBBB", 7250, 45, 13, 9 | (7 << 5), 3, 24)
TS_LIST = bytes([3]) + ts_module(40001, 1, 8, 17) + ts_module(40009, 250, 10, 18) + ts_module(0, 300, 20, 19)
TU_LIST = bytes([2]) + tu_module(100, 1, 33) + tu_module(0xFFFF, 0x1FF, 34)
TS_STATE = STAMP + struct.pack("<BHBBHB", 17, 40001, 3, 4, 0x0005, 0)
TU_STATE = STAMP + bytes([0xA1, 0xA2, 0xA3, 0xA4, 1, 0])

# fuzz_zov_packet: the answer bytes as received.
ZOV_PACKET = {
    "version.bin": answer(9, 73, 1, bytes([4, 77])),
    "ts_config.bin": answer(8, 1, 1, TS_LIST),
    "tu_config.bin": answer(8, 1, 1, TU_LIST),
    "ts_config_empty.bin": answer(8, 1, 1, b"\x00"),
    "config_written.bin": answer(8, 1, 2),
    "ts_state.bin": answer(20, 1, 1, TS_STATE),
    "tu_state.bin": answer(20, 1, 2, TU_STATE),
    "tu_switched_on.bin": answer(20, 1, 3, TU_STATE),
    "tu_switched_off.bin": answer(20, 1, 4, TU_STATE),
    # result code other than 0: no data, the two bytes after the head are the CRC
    "result_17.bin": answer(20, 1, 1, result=17),
    # data longer than the record: the CRC field takes the bytes right after it
    "version_long.bin": answer(9, 73, 1, bytes([4, 77, 1, 2, 3])),
    # a list whose count does not fit its data
    "ts_count_too_big.bin": answer(8, 1, 1, bytes([9]) + TS_LIST[1:]),
    # result 0 without the data part
    "config_no_data.bin": answer(8, 1, 1),
    # answer bit clear (another master on the bus), wrong kind, wrong echo
    "not_an_answer.bin": answer(9, 73, 1, bytes([4, 77]), flags=0),
    "kind_3.bin": answer(9, 73, 1, bytes([4, 77]), kind=3),
    "other_object.bin": answer(20, 2, 1, TS_STATE),
    # good CRC over a packet cut inside the answer head
    "cut_head.bin": sealed(b"\x05\x01\x09\x80\x00\x09"),
    # a correct answer whose CRC has its high byte cleared
    "bad_crc.bin": answer(9, 73, 1, bytes([4, 77]))[:-1] + b"\x00",
    "two_bytes.bin": b"\x05\x01",
    "empty.bin": b"",
}

# fuzz_tstu: the length the list reader is told (2 bytes, little-endian), then the stream.
TSTU = {
    "ts_list.bin": struct.pack("<H", len(TS_LIST)) + TS_LIST,
    "tu_list.bin": struct.pack("<H", len(TU_LIST)) + TU_LIST,
    # count 3 of 7-byte entries in 22 bytes fits, in 21 it does not
    "length_22.bin": struct.pack("<H", 22) + bytes([3]) + bytes(21),
    "length_21.bin": struct.pack("<H", 21) + bytes([3]) + bytes(21),
    # the length promises more than the stream holds
    "stream_short.bin": struct.pack("<H", 0xFFFF) + bytes([200]) + bytes(20),
    "length_0.bin": struct.pack("<H", 0) + TS_LIST,
    # the bytes of the journal records: a TS state, whose numbering wraps past 255, and a TU event
    "ts_state_wrap.bin": struct.pack("<H", 15) + STAMP + struct.pack("<BHBBHB", 17, 1, 250, 10, 0xFFFF, 0),
    "ts_state_no_answer.bin": struct.pack("<H", 15) + TS_STATE[:-1] + b"\x01",
    "tu_event.bin": struct.pack("<H", 14) + STAMP + struct.pack("<BBBHBB", 9, 1, 33, 100, 5, 7) + b"\x00",
}


def write(folder, files):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


write("zov_packet", ZOV_PACKET)
write("tstu", TSTU)
