#!/usr/bin/env python3
"""Writes the starting inputs of the line-framing fuzz targets (fuzz_slip, fuzz_can,
fuzz_validate_answer): small files, each showing the fuzzer one shape of input it could not
easily find by itself. Run once from any folder; the files land in corpus/<target>/ beside this
script. Names say what each file exercises.
"""
import os

from corpus_crc import x25

HERE = os.path.dirname(os.path.abspath(__file__))


def with_crc(frame, start=0):
    crc = x25(frame[start:])
    return frame + bytes([crc & 0xFF, crc >> 8])


def request(address, kind, cls, obj, op, data=b"", can=False):
    total = len(data) + 10
    word = kind << 13 | (total - 4)
    head = bytes([address, 2 if can else 0, word & 0xFF, word >> 8, 0, cls, obj, op]) + data
    return with_crc(head, 1 if can else 0)


def answer(address, kind, cls, obj, op, code, data=b"", flags=1, crc_from=0):
    total = len(data) + 11
    word = kind << 13 | (total - 4)
    head = bytes([address, flags, word & 0xFF, word >> 8, 0, cls, obj, op, code]) + data
    return with_crc(head, crc_from)


def slip(payload):
    return b"\xC0" + payload.replace(b"\xDB", b"\xDB\xDD").replace(b"\xC0", b"\xDB\xDC") + b"\xC0"


# fuzz_slip: the raw SLIP frame.
SLIP = {
    # a whole request as the classic transaction sends it
    "request.bin": slip(request(0x21, 3, 5, 1, 1)),
    # every escape in a row, and the escape codes standing alone
    "escapes.bin": slip(b"\x01\xC0\xDB\xDC\xDD\xC0\xC0\xDB\xDB"),
    # the empty frame, which only the byte-string codec accepts
    "empty.bin": b"\xC0\xC0",
    # refused frames: bare END inside, trailing ESC, ESC with a foreign byte, no opening END
    "bare_end.bin": b"\xC0\x01\xC0\x02\xC0",
    "trailing_esc.bin": b"\xC0\x01\xDB\xC0",
    "esc_41.bin": b"\xC0\xDB\x41\xC0",
    "no_opening.bin": b"\x01\x02\xC0",
}

# fuzz_can: first byte = converter type (bit 0), then the received text.
CAN = {
    # the lines of the encoding example (flags AA: refused as a foreign message)
    "mp_example.bin": b"\x00" + b"0300A000AABB\r",
    "icpcon_example.bin": b"\x01" + b"t005300AABB\r",
    # a three-frame answer numbered 1, 2, 0 for each type
    "mp_three.bin": b"\x00" + b"0813800102030405060708\r081380020A0B0C0D0E0F10\r0213800011\r",
    "icpcon_three.bin": b"\x01" + b"t09C80102030405060708\rt09C8020A0B0C0D0E0F10\rt09C20011\r",
    # faults: frame numbers 1, 3, 0; a second identifier; a bad DLC; a non-hex pair; a bare CR
    "mp_bad_number.bin": b"\x00" + b"0800A00102030405060708\r0800A00302030405060708\r0300A00002BB\r",
    "mp_other_id.bin": b"\x00" + b"0800A00102030405060708\r0800C00202030405060708\r",
    "mp_dlc9.bin": b"\x00" + b"0900A00002BB0011223344\r",
    "icpcon_not_hex.bin": b"\x01" + b"t0053000 BB\r",
    "empty_line.bin": b"\x00" + b"\r0300A00002BB\r",
}


def validate_case(flags, req, ans):
    return bytes([flags, len(req)]) + req + ans


REQ = request(0x21, 3, 5, 1, 1)
REQ_CAN = request(0x21, 3, 5, 1, 1, can=True)
# fuzz_validate_answer: byte 0 = bit 0 CAN, bit 1 whole-frame extent, bit 2 repair the CRC;
# byte 1 = request length; the request; the answer.
VALIDATE = {
    "accepted.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 0)),
    "with_data.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 0, b"\x01\x02\x03\x04")),
    "code_30.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 30)),
    "code_14.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 14)),
    "echo_mismatch.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 2, 0)),
    "bad_crc.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 0)[:-1] + b"\x00"),
    "short.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 0)[:10]),
    "kind_0.bin": validate_case(4, REQ, answer(0x21, 0, 5, 1, 1, 0)),
    "not_an_answer.bin": validate_case(0, REQ, answer(0x21, 4, 5, 1, 1, 0, flags=0)),
    "can.bin": validate_case(1, REQ_CAN, answer(0x21, 4, 5, 1, 1, 0, flags=2, crc_from=1)),
    "can_whole.bin": validate_case(3, REQ, answer(0x21, 4, 5, 1, 1, 0)),
    "class_37.bin": validate_case(0, request(5, 3, 37, 2, 1), answer(5, 4, 37, 2, 1, 0)),
    "no_request.bin": validate_case(4, b"", answer(0x21, 4, 5, 1, 1, 0)),
}


def write(target, files):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("slip", SLIP)
write("can", CAN)
write("validate_answer", VALIDATE)
