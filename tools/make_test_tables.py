#!/usr/bin/env python3
"""Writes sample test tables of the verification runs into data/TablesTests/.

The program picks a table by test kind, run mode and the first bound meter's identity:
  [PSI|Pover] + test word + series + "_" + voltage + [class suffix] + ["_05"] + [direction] + ".csv"
This script writes every name that a meter of the device catalogue can select:
  Q48  (families 0 and 2, and any family without a series of its own): 220 V or 57.7 V ("_57"),
       active class 0.5 or 0.2 ("_05", "_02");
  Q56  (family 1): 230 V, class 1 ("_10");
  Q92  (family 7): 220 V or 57 V, class 0.5, nominal current 1 A (no suffix) or 5 A ("_05").

The points are samples for trying the program on a bench emulator, NOT a verification
methodology: a laboratory replaces them with the tables of its own methodology. Each file says so
in its header line, which the program skips because it holds "Напряжение".

Format: Windows-1251, CR LF, fields separated by ";":
  U[/x%]; I[/x%]; power factor; load (L, C); phase mask (A B C voltages, A B C currents);
  test time; points per cycle; energy (Active, Reactive); error limit[; always run]

What "/x%" after U or I does depends on the bench:
  ЦУ6804М: x is the percentage keyed into the bench with U (or I) as its nominal value, so the bench
           puts out U*x/100 (I*x/100) and the meters are judged against that. Without it the
           program keys the value itself, moved into the bench's windows (46..240 V, 0.1..10 A).
  ЦУ7009:  the field is not used; the bench puts out U and I.
The samples give every point as the value the meters see, without "/x%". The ЦУ6804М is keyed three
significant digits of the nominal and of the percentage, so every sample value is one the bench puts
out exactly (80 % of 57.7 V is written 46.2 V, 115 % of 220 V 253.2 V: 211 V keyed at 120 %).

Usage: tools/make_test_tables.py [folder]   (default: data/TablesTests beside this repository's tools/)
"""
import os
import sys

HEADER = ("Напряжение, В/откл.;Ток, А/откл.;Коэф. мощности;Нагрузка;Маска фаз;Время;"
          "Точек в цикле;Энергия;Предел погрешности;Всегда;"
          "ОБРАЗЕЦ: точки для проверки программы, не методика поверки")

DIRECTIONS = ["APLUS", "AMINUS", "RPLUS", "RMINUS"]


def energy_word(direction):
    return "Active" if direction in ("APLUS", "AMINUS") else "Reactive"


def number(value):
    """Shortest text with "." as separator (the program reads "." and ",")."""
    text = ("%.4f" % value).rstrip("0").rstrip(".")
    return text if text else "0"


def row(u, i, pf, load, mask, time, points, energy, limit, always=None):
    fields = [u, i, number(pf), load, mask, str(time), str(points), energy, number(limit)]
    if always is not None:
        fields.append(str(always))
    return ";".join(fields)


class Meter:
    def __init__(self, series, voltage_word, volts, klass, current_suffix, amps):
        self.series = series
        self.voltage_word = voltage_word  # as the name writes it: the integer part
        self.volts = volts  # the test voltage of the points
        self.klass = klass  # active accuracy class
        self.current_suffix = current_suffix
        self.amps = amps  # nominal current

    def class_suffix(self):
        if self.klass >= 1:
            return "_%s0" % number(self.klass)
        return "_0" + number(self.klass)[-1]

    def base(self):
        return self.series + "_" + self.voltage_word

    def u(self, percent=100):
        return number(self.volts * percent / 100)

    def keyed_u(self, percent):
        """The voltage nearest volts*percent/100 that the ЦУ6804М puts out exactly."""
        return number(keyable_volts(self.volts * percent / 100))

    def i(self, percent):
        return number(self.amps * percent / 100)


def three_digits(value):
    return float("%.3g" % value)


def keyable_volts(volts):
    """The bench keys a voltage above 240 V as volts/1.2 at 120 %, and any nominal with three digits."""
    if volts > 240:
        return three_digits(volts / 1.2) * 1.2
    return three_digits(volts)


def start_rows(meter, direction):
    energy = energy_word(direction)
    start = 0.001 if meter.klass < 1 else 0.004  # share of the nominal current
    return [row(meter.u(), meter.i(start * 100), 1, "L", "111111", 1, 1, energy, 0)]


def shunt_rows(meter, direction):
    return [row(meter.u(115), "0", 1, "L", "111000", 0, 1, energy_word(direction), 0)]


def current_rows(meter):
    return [row(meter.u(), meter.i(p), 1, "L", "111111", 1, 3, "Active", 1) for p in (5, 100, 120)]


def voltage_rows(meter):
    return [row(meter.keyed_u(p), meter.i(100), 1, "L", "111111", 1, 3, "Active", 1) for p in (80, 100, 115)]


def error_rows(meter, direction, acceptance):
    energy = energy_word(direction)
    limit = meter.klass if energy == "Active" else max(meter.klass * 2, 1)
    points = [(100, 1, "L"), (10, 1, "L"), (100, 0.5, "L"), (100, 0.8, "C")]
    if acceptance:
        points = points[:2]
    rows = [row(meter.u(), meter.i(p), pf, load, "111111", 1, 3, energy, limit) for p, pf, load in points]
    # A point run only at the system access level: the tenth column holds 0.
    rows.append(row(meter.u(), meter.i(120), 1, "L", "111111", 1, 3, energy, limit, 0))
    return rows


def tables(meter):
    """File name -> rows for every test kind with a table."""
    out = {}
    for d in DIRECTIONS:
        out["StartI%s%s%s.csv" % (meter.base(), meter.current_suffix, d)] = start_rows(meter, d)
        out["ShuntRun%s%s%s.csv" % (meter.base(), meter.current_suffix, d)] = shunt_rows(meter, d)
    out["Curr%s%s.csv" % (meter.base(), meter.current_suffix)] = current_rows(meter)
    out["Volt%s%s.csv" % (meter.base(), meter.current_suffix)] = voltage_rows(meter)
    for mode, acceptance in (("Pover", False), ("PSI", True)):
        for word in ("Energy", "Power"):
            for d in DIRECTIONS:
                name = "%s%s%s%s%s%s.csv" % (mode, word, meter.base(), meter.class_suffix(),
                                             meter.current_suffix, d)
                out[name] = error_rows(meter, d, acceptance)
    return out


def catalogue_meters():
    meters = []
    for volts, word in ((220, "220"), (57.7, "57")):
        for klass in (0.5, 0.2):
            meters.append(Meter("Q48", word, volts, klass, "", 5))
    meters.append(Meter("Q56", "230", 230, 1, "", 5))
    for volts, word in ((220, "220"), (57.7, "57")):
        for suffix, amps in (("", 1), ("_05", 5)):
            meters.append(Meter("Q92", word, volts, 0.5, suffix, amps))
    return meters


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "TablesTests")
    os.makedirs(folder, exist_ok=True)
    written = {}
    for meter in catalogue_meters():
        written.update(tables(meter))
    for name, rows in sorted(written.items()):
        text = "\r\n".join([HEADER] + rows) + "\r\n"
        with open(os.path.join(folder, name), "wb") as out:
            out.write(text.encode("cp1251"))
    print("%d tables in %s" % (len(written), folder))


if __name__ == "__main__":
    main()
