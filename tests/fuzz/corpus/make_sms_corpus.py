#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_sms_block: answer frames of the SMS settings read (nine header
bytes, the entry count, the packed entries, two CRC bytes), each showing the fuzzer one shape it
could not easily find by itself. Run once from any folder; the files land in corpus/sms_block/.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sms_block")
HEADER = bytes([0x01, 0x80, 0x00, 0x00, 0x00, 0x09, 0x4F, 0x01, 0x00])


def entry(module, index, event, close, open_):
    return module.to_bytes(2, "little") + bytes([index]) + event + b"\0" + close + b"\0" + open_ + b"\0"


def frame(count, entries, crc=b"\x00\x00"):
    return HEADER + bytes([count]) + entries + crc


EXAMPLE = entry(0x1234, 2, b"abc", b"on", b"off")
CYRILLIC = entry(7, 3, "Дверь".encode("cp1251"), "вкл".encode("cp1251"), "выкл".encode("cp1251"))

STARTING_INPUTS = {
    # header and CRC only, and a count of zero
    "no_data.bin": HEADER + b"\xAA\xBB",
    "count_0.bin": frame(0, b""),
    # the documented entry, then two entries of which one is empty
    "one.bin": frame(1, EXAMPLE),
    "two.bin": frame(2, CYRILLIC + entry(1, 0, b"", b"", b"")),
    # the count promises more entries than the frame holds
    "count_too_big.bin": frame(9, EXAMPLE + CYRILLIC),
    # the last text loses its zero byte and the CRC bytes are zero: they must not end the text
    "unterminated.bin": frame(1, EXAMPLE[:-1]),
    # many entries, near the count byte's limit
    "many.bin": frame(200, b"".join(entry(i, i % 16, str(i).encode(), b"on", b"off") for i in range(200))),
}

os.makedirs(HERE, exist_ok=True)
for name, data in STARTING_INPUTS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
