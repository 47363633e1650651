#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_receive_path: what a line may deliver to a driver waiting for
an answer, cut into chunks. Run once from any folder; the files land in corpus/receive_path/ beside
this script. Names say what each file exercises.

Input layout: byte 0 the channel (0 RS485, 1 CAN converter "МП", 2 "ICPCON I-7530", 3 modem), then
chunks, each a length byte and that many bytes.
"""
import os

from corpus_crc import x25

HERE = os.path.dirname(os.path.abspath(__file__))
RS485, CAN_MP, CAN_ICPCON, MODEM = 0, 1, 2, 3


def answer(code=0, data=b"", can=False, cls=5, obj=1, op=1):
    """An answer to the request the fuzz target pretends it sent (class 5, object 1, operation 1)."""
    total = len(data) + 11
    word = 4 << 13 | (total - 4)
    head = bytes([1, 2 if can else 1, word & 0xFF, word >> 8, 0, cls, obj, op, code]) + data
    crc = x25(head[1:] if can else head)
    return head + bytes([crc & 0xFF, crc >> 8])


def slip(payload):
    return b"\xC0" + payload.replace(b"\xDB", b"\xDB\xDD").replace(b"\xC0", b"\xDB\xDC") + b"\xC0"


def can_lines(frame, converter):
    """The converter's text of a frame: 7-byte pieces numbered 1, 2, ... and 0 for the last."""
    rest = frame[1:]
    pieces = [rest[i:i + 7] for i in range(0, len(rest), 7)]
    text = b""
    for index, piece in enumerate(pieces):
        number = 0 if index == len(pieces) - 1 else index + 1
        if converter == 0:
            ident = frame[0] << 5
            line = bytes([len(piece) + 1, ident >> 8, ident & 0xFF, number]) + piece
            text += line.hex().upper().encode() + b"\r"
        else:
            text += b"t0%02X%d%02X" % (frame[0], len(piece) + 1, number) + piece.hex().upper().encode() + b"\r"
    return text


def chunks(channel, *parts):
    out = bytes([channel])
    for part in parts:
        for i in range(0, max(len(part), 1), 255):
            piece = part[i:i + 255]
            out += bytes([len(piece)]) + piece
    return out


def split(data, size):
    return [data[i:i + size] for i in range(0, len(data), size)]


GOOD = slip(answer(0, b"\x01\x02\x03"))
SPECIALS = slip(answer(0, b"\xC0\xDB\xC0"))
CAN_ANSWER = answer(0, bytes(range(20)), can=True)

INPUTS = {
    # a whole answer in one chunk
    "whole.bin": chunks(RS485, GOOD),
    # the same answer a few bytes at a time
    "chunked.bin": chunks(RS485, *split(GOOD, 3)),
    # escaped END and ESC inside the data
    "escapes.bin": chunks(RS485, SPECIALS),
    # line noise before the opening END, then a doubled opening END
    "noise_double_end.bin": chunks(RS485, b"\x11\x22\x33", b"\xC0" + GOOD),
    # a broken escape and a frame that never closes
    "broken.bin": chunks(RS485, b"\xC0\x01\xDB\x41\x02\xC0", b"\xC0\x01\x02\x03"),
    # modem words inside the data: an answer on RS485, a dropped line on a modem channel
    "words_rs485.bin": chunks(RS485, slip(answer(0, b"NO CARRIER"))),
    "words_modem.bin": chunks(MODEM, slip(answer(0, b"NO CARRIER"))),
    "words_split_modem.bin": chunks(MODEM, b"\xC0\x01BU", b"SY\r\n"),
    # code 30 and a wrong echo
    "code_30.bin": chunks(RS485, slip(answer(30))),
    "echo.bin": chunks(RS485, slip(answer(0, op=2))),
    # converter lines of both types, whole and line by line, and one missing its last line
    "can_mp.bin": chunks(CAN_MP, can_lines(CAN_ANSWER, 0)),
    "can_icpcon_lines.bin": chunks(CAN_ICPCON, *can_lines(CAN_ANSWER, 1).split(b"\r")),
    "can_missing_last.bin": chunks(CAN_ICPCON, can_lines(CAN_ANSWER, 1).rsplit(b"\r", 2)[0] + b"\r"),
}


def main():
    folder = os.path.join(HERE, "receive_path")
    os.makedirs(folder, exist_ok=True)
    for name, data in INPUTS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
