#!/usr/bin/env python3
"""Seeds for fuzz_archive_decoders: byte 0 picks the decoder, byte 1 its argument, then answer data.

Each starting input is a well-formed answer of one decoder (so the fuzzer starts past the length checks), plus a
few that are deliberately wrong: a short hour record, a signalling NaN value, a page whose BufCount
does not match its length. Run from tests/fuzz/corpus: python3 make_archive_corpus.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "archive_decoders")


def cp56(year, month, day, hour, minute, second, ms=0, summer=False):
    word = second * 1000 + ms
    return bytes([word & 0xFF, word >> 8, minute, hour | (0x80 if summer else 0), day, month, year % 100])


def time6(year, month, day, hour, minute, second):
    return bytes([second, minute, hour, day, month, year - 2000])


def hour_record(hour, period):
    slices = 60 // period if period & 0x7F else 0
    return bytes([hour, 9, 3, 24, period]) + bytes(range(8 * slices))


SEEDS = {
    # journal record, row 1 (arg 2 -> row 1), family 2 (arg bit 5): two CP56Time2a stamps
    "journal_cp56": bytes([0, 0x22]) + cp56(2024, 3, 9, 10, 1, 2) + cp56(2024, 3, 9, 11, 0, 0),
    # journal record, family 0: two 6-byte stamps
    "journal_time6": bytes([0, 0x02]) + time6(2024, 3, 9, 10, 1, 2) + time6(2024, 3, 9, 11, 0, 0),
    # the first request form's short record of family 2: the second stamp cut after 5 bytes
    "journal_cp56_first_form": bytes([0, 0x22]) + cp56(2024, 3, 9, 10, 1, 2) + cp56(2024, 3, 9, 11, 0, 0)[:5],
    "journal_bad_month": bytes([0, 0x22]) + cp56(2024, 13, 9, 10, 1, 2) + bytes(7),
    "journal_count4": bytes([1, 1]) + struct.pack("<I", 70000),
    "loss_last_index": bytes([2, 0]) + struct.pack("<I", 299),
    "journal_state": bytes([3, 1]) + struct.pack("<HHB", 4, 5, 1),
    "all_states": bytes([4, 0]) + struct.pack("<HHB", 1, 2, 1) * 60,
    "by_index": bytes([5, 0x21]) + (cp56(2024, 3, 9, 10, 1, 2) + cp56(2024, 3, 9, 11, 0, 0)) * 3,
    "volume": bytes([6, 1]) + struct.pack("<H", 500),
    "hour_15": bytes([7, 0]) + hour_record(5, 15),
    "hour_flagged": bytes([7, 0]) + hour_record(5, 0x8F),
    "by_time_three_and_tail": bytes([8, 10]) + hour_record(0, 15) * 3 + bytes(4),
    "slice_count": bytes([9, 2]) + struct.pack("<H", 16),
    "loss_params": bytes([10, 0]) + bytes([0, 30, 0]),
    "loss_slice": bytes([11, 0]) + struct.pack("<5f", 1, 2, 3, 4, 0.5) + cp56(2024, 3, 1, 0, 30, 0) + b"\x01",
    "pke_event": bytes([12, 3]) + time6(2024, 3, 9, 8, 10, 0) + bytes(6) + struct.pack("<f", 11.5)
    + time6(2024, 3, 9, 8, 15, 0),
    "pke_event_snan": bytes([12, 1]) + time6(2024, 3, 9, 8, 10, 0) * 2 + bytes([1, 0, 0x80, 0x7F])
    + time6(2024, 3, 9, 8, 15, 0),
    "pke_count": bytes([13, 11]) + struct.pack("<H", 5),
    "pke_daily": bytes([14, 3]) + struct.pack("<II", 86400, 60) + bytes([9, 3, 24]),
    "pke_daily_all": bytes([15, 0]) + bytes([9, 3, 24]) + struct.pack("<11I", 86400, *range(10)) + bytes(3),
    "pke_current": bytes([16, 0]) + struct.pack("<10f", *range(10)),
    "pke_thresholds": bytes([17, 0]) + struct.pack("<4f", -1, 1, -2, 2),
    "tit_block": bytes([18, 0]) + struct.pack("<HH", 64, 0) + bytes(200),
    "tit_page": bytes([19, 1]) + struct.pack("<BHH", 1, 3, 1) + b"\x07" + cp56(2024, 3, 9, 12, 5, 5, 123, True)
    + struct.pack("<Hf", 0xFF, 1.0),
    "tit_page_short": bytes([19, 0]) + struct.pack("<BHH", 2, 3, 0) + bytes(27),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
