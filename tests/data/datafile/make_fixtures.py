#!/usr/bin/env python3
"""Writes the meter data file fixtures (.dat) from the layout as the file format describes it, with
Python's struct module only, so that the tests compare the program's reader with an implementation
that shares no code with it. Run once from any folder; the files it writes are kept beside it.

Every value is derived from where it stands (tariff, period, journal, ...) by the formulas below;
tests/model/SchzovscDataFileVersionsTest.cpp checks the values by the same formulas.

version_XX_YY.dat  one file per version tag, every part that version carries filled:
                   "VerFile01.00": 24-byte journal records, 112-byte profile slices, float64 ratios
                   and thresholds, the identity in two blocks and block 4 (116-byte payload), 8 bytes
                   after the current values; up to "VerFile02.02" no daily or loss energies; before
                   "VerFile02.05" no monthly energies; before "VerFile02.04" float64 ratios and
                   thresholds, no loss profile and no tail; "VerFile02.04" ends after the debounce.
damaged/*.dat      files the reader must refuse (or, where the name says "ok_", accept), each
                   differing from an empty current file in one place; see DAMAGED below.
"""
import datetime
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EPOCH = datetime.datetime(1899, 12, 30)


def dt(*args):
    """A TDateTime: days since 30 December 1899, the time of day as the fraction."""
    return (datetime.datetime(*args) - EPOCH).total_seconds() / 86400.0


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def block(payload):
    """A framed block: L counts its own 4 bytes."""
    return u32(4 + len(payload)) + payload


EMPTY = u32(4)


def text(s):
    b = s.encode("cp1251")
    return u32(len(b)) + b


def fixed(s, width):
    b = s.encode("cp1251")[:width]
    return b + bytes(width - len(b))


def interval(time, a, b, c, d):
    return struct.pack("<d4I", time, a, b, c, d)


JOURNALS = {"VerFile01.00": 36, "VerFile02.00": 36, "VerFile02.01": 36, "VerFile02.02": 39,
            "VerFile02.03": 39, "VerFile02.04": 43, "VerFile02.05": 48}
TAGS = list(JOURNALS)

POINT_NAME = "Точка-1"
FACTORY = "22112345678901"
OLD_FACTORY_FIELD = "98765432109876543210"  # 20 characters; the identity keeps 13 of them
IDENTITY = bytes([2, 1, 4, 3, 2, 1]) + FACTORY.encode() + bytes([0, 0, 1, 0x10, 0, 0x20])
SECOND_STAMP = datetime.datetime(2021, 5, 6, 12, 34, 56)


def schedule_present(month, day_type):
    return (month + day_type) % 5 == 0


def schedule(month, day_type):
    return bytes((month + day_type + s) % 8 for s in range(48))


HOLIDAYS = [(dt(2005, 1, 7), bytes([1] * 48)), (dt(2005, 5, 9), bytes([2] * 24 + [3] * 24))]


def power_slice(k, old):
    head = struct.pack("<dIBB2x4I4d4d", 44800.0 + k / 48.0, 30, k % 2, 0, 10 + k, 20 + k, 30 + k, 0xFFFFFFFF,
                       1.5 + k, 2.5, 3.5, 4.5, 100.0 + k, 200.0, 300.0, 400.0)
    if old:
        return head + struct.pack("<4I", 7 + k, 8, 9, 10)
    return head + struct.pack("<4df4xi4x", 7.0 + k, 8.0, 9.0, 10.0, 0.5, 3 + k)


def journal_record(j, i, size):
    if size == 112:
        return struct.pack("<dB", 44000.0 + j + i / 10.0, 1) + bytes((j + i + n) % 256 for n in range(99)) + u32(1)
    second = (SECOND_STAMP - EPOCH).total_seconds() / 86400.0
    return struct.pack("<ddB7x", 44000.0 + j + i / 10.0, second, j)


def tail(tag):
    out = u32(10)
    for j in range(10):  # journal j holds j % 2 events: start, maximum, end, value
        out += u32(j % 2) + b"".join(struct.pack("<4d", 45100.0 + j, 45100.25 + j, 45100.5 + j, 1.25 * j)
                                     for _ in range(j % 2))
    out += u32(1) + struct.pack("<dI10I", 45200.0, 86000, *range(1, 11))
    out += u32(10) + struct.pack("<10f", *[0.5 * k for k in range(10)])
    out += struct.pack("<ddd2I4f4f", 45201.0, 45202.0, 57.7, 10, 3, 50.2, 50.1, 49.9, 49.8, 253.0, 242.0, 198.0, 187.0)
    out += struct.pack("<H", 3) + u32(1) + TIT_PARAMETERS + u32(1)
    out += struct.pack("<BdBd", 4, 45203.5, 1, 12.75) + text("Событие")
    out += struct.pack("<dIBBB", 45204.0, 20, 1, 1, 0) + text("10.0.0.1") + u32(5000)
    for s in ("+79990001122", "user", "secret", "internet"):
        out += text(s)
    out += u32(0x01020304) + b"".join(text(s) for s in ("111", "", "333", "", "555"))
    out += struct.pack("<HBH", 17, 1, 0x0203)
    out += ETHERNET + struct.pack("<d", 45205.0)
    out += ZIGBEE + struct.pack("<d", 45206.0) + RELAY_RS485 + struct.pack("<d", 45207.0)
    out += RELAY_ZIGBEE + struct.pack("<d", 45208.0)
    out += u32(1) + TU1 + u32(1) + TU2
    out += struct.pack("<20I", *range(1, 21))
    if tag > "VerFile02.04":
        out += bytes([1]) + ETHERNET_INITIATIVE + bytes(1) + struct.pack("<d", 45209.0)
        out += bytes(20) + GSM_INITIATIVE + struct.pack("<d", 45210.0)
        out += JOURNAL_INITIATIVE + bytes(2) + struct.pack("<d", 45211.0)
    return out


# Record images the tests compare through the records' own encoders.
TIT_PARAMETERS = struct.pack("<ffHHffffBBBBff", 57.7, 0.5, 3, 60, 1.5, 1.25, 0.75, 0.5, 5, 2, 4, 1, 2.0, 0.25)
ETHERNET = bytes([192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1]) + struct.pack("<HHHB", 5000, 5001, 30, 1)
ZIGBEE = struct.pack("<IHH", 0x00FF00FF, 0x1234, 60) + bytes(range(1, 17)) + bytes([1, 1])
RELAY_RS485 = struct.pack("<H", 100) + bytes([0xF0] + [0] * 31)
RELAY_ZIGBEE = struct.pack("<H", 200) + bytes([0] * 31 + [0x0F])
TU1 = bytes([1, 2, 3, 4, 5, 6, 7, 8, 9])
TU2 = bytes([2, 1, 3]) + struct.pack("<HHIBffII", 10, 20, 30, 2, 1.5, 2.5, 100, 200)
ETHERNET_INITIATIVE = bytes([10, 0, 0, 2]) + struct.pack("<HB", 6000, 1)
GSM_INITIATIVE = b"".join(fixed(s, 15) for s in ("+7111", "+7222", "", "+7444", "123456789012345")) + bytes([1])
JOURNAL_INITIATIVE = bytes([0xFF, 0x01, 0, 0, 0x80, 0x03])


def version_file(tag, address):
    old = tag == "VerFile01.00"
    real = "<d" if tag < "VerFile02.04" else "<f"
    out = tag.encode() + bytes([0, address])
    values = struct.pack("<d26d", 45000.5, *[k + 0.25 for k in range(1, 27)])
    out += block(values + (bytes([0xEE] * 8) if old else b""))
    for t in range(9):
        out += block(struct.pack("<d", 45001.0 + t) +
                     b"".join(interval(44000.0 + p, t * 1000 + p, 1, 2, 0xFFFFFFFF) for p in range(37)))
        if tag > "VerFile02.02":
            out += block(interval(44100.0 + t, t, t + 1, t + 2, t + 3))
            out += block(struct.pack("<d", 45101.0 + t) + b"".join(interval(0.0, 5 + t, 5 + t, 5 + t, 5 + t)
                                                                  for _ in range(37)))
            out += block(interval(44200.0 + t, 1, 2, 3, 4) + interval(44201.0 + t, 5, 6, 7, 8))
        if tag >= "VerFile02.05":
            out += block(interval(44300.0 + t, 9, 9, 9, 9))
    out += block(struct.pack("<dddiBIB", 45002.0, 44500.0, 44300.0, 180, 1, 2, 1))
    main = struct.pack("<dIIII", 45003.0, 5, 7, 1, 23)
    if old:
        main += u32(0x01020304)
    main += fixed(POINT_NAME, 20) + struct.pack("<IIIdId", 30, 3, 1, 45000.0, 123456, 43000.0)
    if old:
        main += fixed(OLD_FACTORY_FIELD, 20)
    out += block(main + struct.pack("<IId", 5, 1000, 12.5))
    if old:
        out += block(struct.pack("<dI", 1.0, 2)) + block(struct.pack("<dI", 1.0, 1))
    else:
        out += block(IDENTITY)
    out += block(struct.pack("<d", 45004.0) + struct.pack(real, 10.1))
    out += block(struct.pack("<d", 45005.0) + struct.pack(real, 100.3))
    size = 112 if tag > "VerFile02.00" else 24
    for j in range(JOURNALS[tag]):
        out += block(b"".join(journal_record(j, i, size) for i in range(j % 3)))
    out += block(struct.pack("<dI", 45006.0, 2))
    out += block(struct.pack("<d", 45007.0) + b"".join(struct.pack(real, 1.1 * k) for k in range(18)))
    out += block(struct.pack("<d", 45008.0) + bytes([1, 2, 3, 4, 5, 7]) + u32(60))
    profiles = [(45009.0, 2), (45010.0, 1)] + ([(45010.0, 3)] if tag > "VerFile02.03" else [])
    for stamp, count in profiles:
        out += u32(12 + (112 if old else 144) * count) + struct.pack("<d", stamp)
        out += b"".join(power_slice(k, old) for k in range(count))
    for month in range(1, 13):
        for day_type in range(7):
            out += block(schedule(month, day_type)) if schedule_present(month, day_type) else EMPTY
    out += block(b"".join(struct.pack("<d", d) + b for d, b in HOLIDAYS))
    if tag > "VerFile02.03":
        out += tail(tag)
    return out


# ---- Damaged and borderline files, each an empty current file with one part replaced. ----

def empty_parts(tag="VerFile02.05", **replace):
    """The parts of an empty file by name; `replace` swaps any of them."""
    parts = {"header": tag.encode() + bytes([0, 1]), "instant": EMPTY}
    for t in range(9):
        for k in "abcde":
            parts["energy%d%s" % (t, k)] = EMPTY
    for name in ("time", "main", "identity", "ki", "ku"):
        parts[name] = EMPTY
    for j in range(48):
        parts["journal%d" % j] = EMPTY
    for name in ("scheme", "thresholds", "display"):
        parts[name] = EMPTY
    for name in ("commercial", "technical", "loss"):
        parts[name] = u32(12) + bytes(8)
    for n in range(84):
        parts["schedule%d" % n] = EMPTY
    parts["holidays"] = EMPTY
    parts["pke_journals"] = u32(10) + u32(0) * 10
    parts["pke_days"] = u32(0)
    parts["pke_values"] = u32(10) + bytes(40)
    parts["pke_settings"] = bytes(64)
    parts["tit"] = bytes(2) + u32(0) + u32(0)
    parts["gsm"] = bytes(8 + 4 + 3) + u32(0) + u32(0) + u32(0) * 4 + u32(0) + u32(0) * 5 + bytes(5)
    parts["settings"] = bytes(19 + 8 + 34 + 42 + 42) + u32(0) + u32(0) + bytes(80)
    parts["initiative"] = bytes(1 + 16 + 104 + 16)
    parts.update(replace)
    return parts


def join(parts):
    return b"".join(parts.values())


def profile(m, records=0, size=144):
    """A profile block whose L is 12 + m, holding `records` records of `size` bytes."""
    return u32(12 + m) + bytes(8) + b"".join(power_slice(k, size == 112)[:size] for k in range(records))


BMP_HEADER = b"BM" + struct.pack("<IHHI", 70, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0) \
    + bytes([0, 0, 255, 0])

DAMAGED = {
    # tags that are not read: newer, foreign text, a picture
    "tag_0206.dat": join(empty_parts("VerFile02.06")),
    "foreign_text.dat": b"ABCDEFGHIJKL" + bytes(2) + b"more text follows",
    "bmp.dat": BMP_HEADER,
    # profile lengths: 1008 is a whole number of both record sizes and is read as 144-byte slices
    "ok_profile_1008.dat": join(empty_parts(commercial=profile(1008, 7))),
    "profile_1000.dat": join(empty_parts(commercial=profile(1000))),
    "profile_l4.dat": join(empty_parts(commercial=u32(4) + bytes(8))),
    "ok_profile_l4_0100.dat": None,  # written below: an old layout
    "journal_time_0100.dat": None,  # written below: an old-layout journal record whose second time no calendar holds
    # a list whose length leaves a remainder, and lists and counts claiming gigabytes
    "list_remainder.dat": join(empty_parts(energy0b=u32(4 + 24 + 5) + bytes(29))),
    # the 4 bytes past the last whole record are the next block's length: read without the
    # remainder check, every later block would still line up and the file would pass
    "list_remainder_aligned.dat": join(empty_parts(energy0b=u32(4 + 24 + 4) + bytes(24) + u32(4), energy0c=b"")),
    "list_huge.dat": join(empty_parts(journal0=u32(0x7FFFFFFC))),
    "count_huge.dat": join(empty_parts(tit=bytes(2) + u32(0x7FFFFFFF))),
    "text_huge.dat": join(empty_parts(gsm=bytes(15) + u32(0x7FFFFFFF))),
    "holiday_remainder.dat": join(empty_parts(holidays=u32(4 + 56 + 1) + bytes(57))),
    # eleven power-quality journals and values: all read, ten kept
    "ok_pke_11.dat": join(empty_parts(pke_journals=u32(11) + u32(0) * 10 + u32(1) + struct.pack("<4d", 1, 2, 3, 4),
                                      pke_values=u32(11) + struct.pack("<11f", *range(1, 12)))),
    # the same holiday twice: one warning, one entry
    "ok_holiday_twice.dat": join(empty_parts(holidays=block(b"".join(struct.pack("<d", dt(2005, 3, 8)) + bytes([k] * 48)
                                                                     for k in (1, 2))))),
}


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    for index, tag in enumerate(TAGS):
        write(os.path.join(HERE, "version_%s.dat" % tag[7:].replace(".", "_")), version_file(tag, 10 + index))
    damaged = os.path.join(HERE, "damaged")
    os.makedirs(damaged, exist_ok=True)
    DAMAGED["ok_profile_l4_0100.dat"] = old_profile_l4()
    DAMAGED["journal_time_0100.dat"] = old_profile_l4(journal0=block(struct.pack("<ddB7x", 44000.0, 1e300, 0)))
    for name, data in DAMAGED.items():
        write(os.path.join(damaged, name), data)


def old_profile_l4(journal0=EMPTY):
    """An empty old-layout file whose two profile blocks say L = 4 (m = -8): they hold no records.
    `journal0` replaces the first journal block."""
    out = b"VerFile01.00" + bytes([0, 1])
    out += EMPTY * (1 + 9)  # current values, energies
    out += EMPTY * 4  # time settings, main parameters, family, type
    out += EMPTY * 2  # ratios
    out += journal0 + EMPTY * 35 + EMPTY * 3  # journals, connection scheme, thresholds, display
    out += (u32(4) + bytes(8)) * 2
    out += EMPTY * 84 + EMPTY
    return out


if __name__ == "__main__":
    main()
