#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_event_record: one well-formed raw record of every journal row
in both time forms, and a few hostile records that each walk one refusal or one odd branch of the
record texts. Run once from any folder; the files land in corpus/event_record/ beside this script.

Input layout of the target: byte 0 = row + 1 (the target takes byte % 50 - 1), byte 1 = meter
family (0 and 1 keep 6-byte times, every other value CP56Time2a), then the raw record.
"""
import datetime
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "event_record")

# Journal codes 1..45 are rows 0..44; rows 45..47 are the three loss journals.
DATA_JOURNALS = {35: 15, 38: 8, 39: 38, 41: 8, 42: 15, 43: 14}
LOSS_ROWS = (45, 46, 47)

WHEN = datetime.datetime(2024, 3, 9, 13, 45, 7, 250000)
LATER = datetime.datetime(2024, 3, 9, 14, 0, 0)


def time6(t):
    """Second, minute, hour, day, month, year - 2000."""
    return bytes([t.second, t.minute, t.hour, t.day, t.month, t.year - 2000])


def cp56(t, summer=False):
    """CP56Time2a: milliseconds word, minute, hour with the summer bit, day with the
    weekday (Sunday = 1) above it, month, two-digit year."""
    ms = t.second * 1000 + t.microsecond // 1000
    weekday = (t.isoweekday() % 7) + 1
    return struct.pack("<H", ms) + bytes(
        [t.minute, t.hour | (0x80 if summer else 0), t.day | (weekday << 5), t.month, t.year % 100])


def write_input(name, row, family, raw):
    with open(os.path.join(OUT, name + ".bin"), "wb") as f:
        f.write(bytes([row + 1, family]) + raw)


def cp56_record(row):
    """A well-formed record of the row in the CP56Time2a form."""
    if row in LOSS_ROWS:
        return struct.pack("<f", 1.239) + cp56(WHEN) + bytes([2, 1])  # crossing 258
    code = row + 1
    if code in DATA_JOURNALS:
        length = DATA_JOURNALS[code]
        body = bytearray(length - 7)
        if code == 35:
            body[6:8] = bytes([0x01, 0x81])  # seal and diagnostic bytes
        elif code == 38:
            body[0] = 0x82
        elif code == 39:
            body[0:7] = bytes([0x01, 0x41, 4, 250, 50, 0x0C, 0x0A])
            body[7:31] = struct.pack("<6f", 1.5, 0.0, 2.125, 230.5, 0.0, 219.25)
        elif code == 41:
            body[0] = 0x01
        elif code == 42:
            body[:] = bytes([5, 0x00, 0x01, 3, 4, 0x05, 0x00, 0])
        elif code == 43:
            body[:] = bytes([1, 1, 7, 0x2C, 0x01, 2, 1])
        return cp56(WHEN, summer=True) + bytes(body)
    return cp56(WHEN, summer=True) + cp56(LATER)


def time6_record(row):
    """A well-formed record of the row in the 6-byte form."""
    code = row + 1
    if row not in LOSS_ROWS and code == 40:
        return time6(WHEN) + bytes(6) + bytes([0x02])  # restart time and reason
    raw = time6(WHEN) + time6(LATER)
    if row not in LOSS_ROWS and code == 35:
        raw += bytes([0x05])
    return raw


def main():
    os.makedirs(OUT, exist_ok=True)
    for row in range(48):
        write_input("row%02d_family0" % row, row, 0, time6_record(row))
        write_input("row%02d_family2" % row, row, 2, cp56_record(row))

    # The first request form's two-stamp record of the CP56Time2a families: 12 bytes, the second
    # stamp cut short.
    write_input("first_form_cp56_ordinary", 0, 2, cp56_record(0)[:12])
    write_input("first_form_cp56_restart", 39, 7, cp56_record(39)[:12])

    # Refusals: a record one byte short, and time fields that are no date.
    write_input("short_cp56_ordinary", 0, 2, cp56_record(0)[:11])
    write_input("short_tu_command", 38, 7, cp56_record(38)[:-1])
    write_input("second_time_month13", 0, 0, time6(WHEN) + bytes([0, 0, 0, 1, 13, 24]))
    month0 = bytearray(cp56_record(37))
    month0[5] = 0
    write_input("with_data_month0", 37, 2, bytes(month0))

    # Odd branches of the texts: unnamed interface and access level, all result and kind bits,
    # restart and loss times out of range, a loss value that is no number.
    tu = bytearray(cp56_record(38))
    tu[7], tu[8], tu[12] = 0x4F, 0xFF, 0x20
    write_input("tu_unnamed_codes", 38, 2, bytes(tu))
    write_input("restart_time_out_of_range", 39, 0, bytes([99, 61, 25, 5, 3, 12]) + bytes(6) + bytes([0x18]))
    write_input("loss_fields_all_ones", 46, 2, struct.pack("<f", float("nan")) + b"\xff" * 9)
    write_input("loss_huge_value", 47, 7, struct.pack("<f", 3.0e38) + cp56(WHEN) + bytes([1, 2]))

    # A stored 112-byte record whose event time is no number and whose flags claim CP56Time2a.
    stored = struct.pack("<d", float("inf")) + bytes([1]) + b"\xff" * 99 + struct.pack("<I", 1)
    write_input("stored_record_infinite_time", 0, 2, stored)


if __name__ == "__main__":
    main()
