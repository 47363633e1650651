#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_data_file: meter data files, each showing the fuzzer one shape
it could not easily find by itself. Run once from any folder; the files land in corpus/data_file/.

The layouts themselves come from tests/data/datafile/make_fixtures.py, which writes one filled file
of each of the seven versions and the damaged files the reader must refuse; this script copies those
and adds a few more.
"""
import os
import shutil
import struct
import sys

sys.dont_write_bytecode = True

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data_file")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "datafile")
sys.path.insert(0, FIXTURES)
import make_fixtures  # noqa: E402

os.makedirs(HERE, exist_ok=True)

# every version filled: the fuzzer starts from each layout's blocks and tail
for tag in make_fixtures.TAGS:
    name = "version_%s.dat" % tag[7:].replace(".", "_")
    shutil.copy(os.path.join(FIXTURES, name), os.path.join(HERE, name))

# damaged and borderline files: tags, profile lengths, list remainders, huge counts
for name, data in make_fixtures.DAMAGED.items():
    if data is None:
        data = make_fixtures.old_profile_l4()
    with open(os.path.join(HERE, "damaged_" + name), "wb") as f:
        f.write(data)

STARTING_INPUTS = {
    # the empty current file, the smallest one accepted
    "empty.dat": make_fixtures.join(make_fixtures.empty_parts()),
    # a header alone, and one byte short of it
    "header_only.dat": b"VerFile02.05\x00\x01",
    "header_short.dat": b"VerFile02.05\x00",
    # a tag of the accepted form that the table does not know: 48 journals of 24-byte records
    "unknown_old_tag.dat": make_fixtures.join(make_fixtures.empty_parts("VerFile01.50")),
    # a fixed-layout block whose L lies: the payload is read by the layout whatever L says
    "lying_length.dat": make_fixtures.join(make_fixtures.empty_parts(
        time=struct.pack("<I", 1000) + bytes(34))),
    # a telemetry event with a counted text
    "tit_event.dat": make_fixtures.join(make_fixtures.empty_parts(
        tit=bytes(2) + struct.pack("<I", 0) + struct.pack("<I", 1) + struct.pack("<BdBd", 1, 45000.0, 0, 1.0)
        + make_fixtures.text("Событие"))),
}
for name, data in STARTING_INPUTS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
