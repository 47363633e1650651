#!/usr/bin/env python3
"""Writes the tariff-file fixtures, independently of the program's writer. Run once from any folder;
the .trf files it writes are kept beside it, so the tests never depend on Python.

saved_schedule.trf   the exact bytes a tariff table must save: March day type 0 with tariff 2 from
                     07:30 to 21:00 and tariff 1 otherwise, December day type 6 with tariff 8 all day,
                     and two holidays, 1 January (tariff 3 all day) and 29 February (tariff 4 until
                     noon, then 1). Windows-1251, CR LF after every line, dates as dd.mm.yyyy.
hand_written.trf     a file as a person might type it: LF line ends, only January day type 0 (tariff 1
                     until 08:00, then 5), and one holiday on 8 March of another year (tariff 2).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def slot(i):
    return "%02d:%02d" % (i * 30 // 60, i * 30 % 60)


def day(lines, prefix, tariff_of):
    for i in range(48):
        lines.append("%s%s=%d" % (prefix, slot(i), tariff_of(i)))


def write(name, lines, end):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(line + end for line in lines).encode("cp1251"))


saved = []
day(saved, "3_0_", lambda i: 2 if 15 <= i < 42 else 1)
day(saved, "12_6_", lambda i: 8)
saved += ["CountHDay=2", "HDay0=01.01.2005", "HDay1=29.02.2012"]
day(saved, "01.01.2005_", lambda i: 3)
day(saved, "29.02.2012_", lambda i: 4 if i < 24 else 1)
write("saved_schedule.trf", saved, "\r\n")

hand = []
day(hand, "1_0_", lambda i: 1 if i < 16 else 5)
hand += ["CountHDay=1", "HDay0=08.03.2024"]
day(hand, "08.03.2024_", lambda i: 2)
write("hand_written.trf", hand, "\n")
