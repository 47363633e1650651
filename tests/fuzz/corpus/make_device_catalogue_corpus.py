#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_device_catalogue: a 26-byte meter identity followed by a copy
of the device catalogue file. The identities cover each family's path through the queries; the
copies are the shipped file (accepted) and the shipped file with one rule broken (refused), so that
the fuzzer starts on both sides of every check. Run once from any folder.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SHIPPED = os.path.join(HERE, "..", "..", "..", "data", "device_catalogue.ini")
OUT = os.path.join(HERE, "device_catalogue")


def identity(family, type_index, factory, b22=0, b23=0, b25=0, b19=0):
    record = bytearray(26)
    record[0], record[1] = family, type_index
    record[6:6 + len(factory)] = factory.encode("ascii")
    record[19], record[22], record[23], record[25] = b19, b22, b23, b25
    return bytes(record)


IDENTITIES = {
    # family 0 with all-"0" option characters
    "q48": identity(0, 5, "1234567890123", b19=0x30, b22=0x30, b23=0x30, b25=0x30),
    # option-coded family 2 with every letter and interface bit, variant 4
    "q64_coded": identity(2, 200, "1234567890123", b22=0x27, b23=0xFE, b25=0x7F),
    # family 2 carrying a shipped execution code: promoted to family 7
    "q92": identity(2, 3, "9200091234567", b23=0x20),
    # family 2 carrying a shipped fixed family-2 code
    "fixed": identity(2, 0, "6200001234567"),
    # an empty record whose factory bytes still hold an execution code
    "empty": identity(0xFF, 0xFF, "9200031234567"),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(SHIPPED, "rb") as f:
        shipped = f.read()
    broken = shipped.replace(b"Code3=920003", b"Code3=92003")
    assert broken != shipped
    for name, record in IDENTITIES.items():
        with open(os.path.join(OUT, f"{name}.bin"), "wb") as f:
            f.write(record + shipped)
    with open(os.path.join(OUT, "broken_code.bin"), "wb") as f:
        f.write(IDENTITIES["q92"] + broken)
    with open(os.path.join(OUT, "identity_only.bin"), "wb") as f:
        f.write(IDENTITIES["q64_coded"])


if __name__ == "__main__":
    main()
