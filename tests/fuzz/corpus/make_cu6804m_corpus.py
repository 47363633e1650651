#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_cu6804m: what the ЦУ6804М installation sends, cut into chunks,
some of them marked as discarded by a key's send. Run once from any folder; the files land in
corpus/cu6804m/ beside this script. Names say what each file exercises.

Input layout: chunks, each a header byte (bits 0..6 the length, bit 7 discarded) and its bytes.
Messages are zero-terminated, typed by their first byte; a display text ("8") is in display codes.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "cu6804m")

# The bench's display codes: the character each code shows.
CODES = {}
for c in range(48, 58):
    CODES[c] = c
for i, ch in enumerate(b"ABCDEF"):
    CODES[58 + i] = ch
CODES[64] = 0xA0
for i, ch in enumerate(b",-CLUPYLTR"):
    CODES[65 + i] = ch
CODES[75] = 0xCF  # П
for i, ch in enumerate(b"~_=*"):
    CODES[76 + i] = ch
CODES[80] = 64
for i, ch in enumerate(b"=IRNS-"):
    CODES[81 + i] = ch
CODES[87] = 0xD7  # Ч
CODES[88] = ord("H")
TO_CODE = {}
for code, ch in sorted(CODES.items()):
    TO_CODE.setdefault(ch, code)


def display(text):
    """A display message showing `text` (Windows-1251; " " is the bench's blank)."""
    raw = text.encode("cp1251").replace(b" ", b"\xA0")
    return b"8" + bytes(TO_CODE.get(b, b) for b in raw) + b"\0"


def msg(kind, payload=b""):
    return kind + payload + b"\0"


def chunks(data, size=127, dropped=False):
    out = b""
    for at in range(0, len(data), size):
        part = data[at:at + size]
        out += bytes([len(part) | (0x80 if dropped else 0)]) + part
    return out


STATE = (msg(b"1", b"230.0") + msg(b"2", b"100") + msg(b"3", b"5.00") + msg(b"4", b"100") +
         msg(b"5", b"1.00") + msg(b"6", b"D") + msg(b"7", b"50.0") + msg(b"9", b"\xF0") +
         msg(b":", b"\x3F") + msg(b"<", b"\x02") + display("   U  ") )

SEEDS = {
    "reset_state": chunks(STATE),
    "reset_state_split_by_3": chunks(STATE, 3),
    "entry_screens": chunks(display("     U  ") + display("    UP  ") + display("      I ") +
                            display("     IP ") + display("     C  ") + msg(b"@") + msg(b"C")),
    "load_and_time": chunks(display("     F  ") + display("    CL  ") + display("     t  ") +
                            msg(b"6", b"C") + display("1    T  ") + display("10   T  ") + display("T 0060  ")),
    "power_screen": chunks(display(" --CP-- ") + display(" 1.150  ") + display(" 1,151  ")),
    "place_results": chunks(display("C1 0.12 ") + display("C2-1.5  ") + display("C3 ERR  ") +
                            display(" 4C     ") + display("ЧC1 ПP E") + display("ЧC2    E") +
                            display(" CC     ") + display("CC3    E") + display("CC1 ERR ")),
    "error_words": chunks(display("ERR4") + display("ERR1") + display("ERR17") + display("ERR18") +
                          display("--LU--- ") + display(" --LI-- ")),
    "unknown_type_and_empty": chunks(msg(b"Z", b"xyz") + b"\0\0" + msg(b"1") + msg(b"8") + msg(b"1", b"inf") +
                                     msg(b"1", b"nan") + msg(b"3", b"1e308") + msg(b"1", b"\xA0 12,5 \xA0")),
    "dropped_mid_message": chunks(msg(b"1", b"220")) + chunks(b"12", dropped=True) + chunks(b"30\0" + msg(b"3", b"1.0")),
    "dropped_terminator": chunks(b"1230") + chunks(b"\0", dropped=True) + chunks(msg(b"2", b"50")),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
