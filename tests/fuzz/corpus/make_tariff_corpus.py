#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_tariff_file: tariff files, each showing the fuzzer one shape
it could not easily find by itself. Run once from any folder; the files land in corpus/tariff_file/.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tariff_file")


def slot(i):
    return "%02d:%02d" % (i * 30 // 60, i * 30 % 60)


def day(prefix, tariff=1):
    return ["%s%s=%d" % (prefix, slot(i), tariff) for i in range(48)]


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


STARTING_INPUTS = {
    # one whole day, the smallest file that stores something
    "one_day.trf": crlf(day("1_0_", 2)),
    # two days, a holiday count and two holidays, 29 February among them
    "holidays.trf": crlf(day("1_0_") + day("1_1_", 3) + ["CountHDay=2", "HDay0=01.01.2005", "HDay1=29.02.2012"]
                         + day("01.01.2005_", 4) + day("29.02.2012_", 8)),
    # LF line ends, no final line end, a key in other letter case
    "line_feeds.trf": "\n".join(day("12_6_", 5) + ["counthday=1", "hday0=31.12.1999"] + day("31.12.1999_", 1)).encode(),
    # the same date twice: the second is skipped with a warning
    "repeated_date.trf": crlf(["CountHDay=2", "HDay0=09.05.2005", "HDay1=09.05.2024"] + day("09.05.2005_") + day("09.05.2024_")),
    # faults: tariff 9, a cut day, a count beyond the table, a date that does not exist
    "tariff_9.trf": crlf(day("3_0_")[:10] + ["3_0_05:00=9"] + day("3_0_")[11:]),
    "cut_day.trf": crlf(day("5_4_")[:30]),
    "count_101.trf": crlf(["CountHDay=101"]),
    "bad_date.trf": crlf(["CountHDay=1", "HDay0=30.02.2005"] + day("30.02.2005_")),
}

os.makedirs(HERE, exist_ok=True)
for name, data in STARTING_INPUTS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
