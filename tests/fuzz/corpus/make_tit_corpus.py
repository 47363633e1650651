#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_tit_events: runs of raw telemetry events as a meter's buffer
holds them, one of every source with each kind of state word, and runs that end in each refusal.
Run once from any folder; the files land in corpus/tit_events/ beside this script.

Input layout of the target: consecutive 14-byte events: source, CP56Time2a time (milliseconds word,
minute, hour with the summer bit 7, day with the weekday above it, month, two-digit year), state word
and float32 value, all little-endian.
"""
import datetime
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "tit_events")

WHEN = datetime.datetime(2024, 3, 9, 12, 0, 5, 147000)


def cp56(t, summer=False):
    ms = t.second * 1000 + t.microsecond // 1000
    weekday = (t.isoweekday() % 7) + 1
    return struct.pack("<H", ms) + bytes(
        [t.minute, t.hour | (0x80 if summer else 0), t.day | (weekday << 5), t.month, t.year % 100])


def event(source, state, value=0.0, time=None):
    return bytes([source]) + (time if time is not None else cp56(WHEN)) + struct.pack("<Hf", state, value)


def write_input(name, events):
    with open(os.path.join(OUT, name + ".bin"), "wb") as f:
        f.write(b"".join(events))


def main():
    os.makedirs(OUT, exist_ok=True)
    # Every source with a state word that shows its texts: cause bits for 0..11, the interface in
    # bits 12..15 with a signed correction for 12, voltage and phase bits for 13.
    write_input("every_source", [event(s, 0x0A5A, 1.5) for s in range(12)] +
                [event(12, 0x30FB, 0.0), event(13, 0x0019, 0.0), event(14, 0x6000, 0.0)])
    write_input("interfaces_0_to_15", [event(12 + (i % 3), (i << 12) | 0x80) for i in range(16)])
    last = cp56(datetime.datetime(2099, 12, 31, 23, 59, 59, 999000), summer=True)
    write_input("summer_and_edges", [event(1, 0x0FFF, -0.0, last), event(2, 0x0000, float("nan"))])
    # Refusals after a good event: an unknown source, and times that are no date.
    write_input("source_15", [event(1, 1), event(15, 1)])
    write_input("source_255", [event(0, 1), event(255, 1)])
    write_input("month_0", [event(13, 1), event(1, 1, 0.0, bytes([0x7B, 0x14, 0, 12, 9, 0, 24]))])
    write_input("february_30", [event(3, 4), event(1, 1, 0.0, bytes([0, 0, 1, 2, 30, 2, 23]))])
    write_input("second_65", [event(14, 0), event(1, 1, 0.0, bytes([0xFF, 0xFF, 0, 0, 1, 1, 24]))])
    hour24 = bytes([0, 0, 0, 24, 1, 1, 24])
    write_input("hour_24_tail", [event(2, 2), event(1, 1, 0.0, hour24), b"\x01\x02\x03"])


if __name__ == "__main__":
    main()
