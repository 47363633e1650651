#!/usr/bin/env python3
"""Starting inputs for fuzz_reading_decoders: one file per decoder with a well-formed answer, so the fuzzer
starts from the success paths and mutates toward the refusals.

Layout of an input: decoder selector, argument byte, answer data (see the fuzz target)."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reading_decoders")
os.makedirs(here, exist_ok=True)

cp56 = bytes([0x52, 0x1C, 45, 13, 9, 3, 24])  # 9.3.2024 13:45:07.250
all_values = b"".join(struct.pack("<f", float(i)) for i in range(24)) + b"\x01" + struct.pack("<I", 16)
record = bytes([9, 3, 24]) + struct.pack("<IIII", 1000, 10, 200, 2)
loss_block = bytes(80)
inputs = {
    "access_level": bytes([0, 0, 3]),
    "trap_info": bytes([1, 0]) + bytes(12),
    "time_zone": bytes([2, 0, 0xC4, 0xFF]),
    "iec_time": bytes([3, 0]) + cp56,
    "one_value": bytes([4, 13]) + struct.pack("<f", 50.0),
    "all_values": bytes([5, 0]) + all_values,
    "mask": bytes([6, 2, 0x01, 0x10]) + cp56 + bytes([3, 0x01, 0x10]) + struct.pack("<ff", 1.0, 50.0),
    "quad": bytes([7, 0]) + struct.pack("<IIII", 1, 2, 3, 4),
    "records": bytes([8, 0]) + record + record,
    "loss_block": bytes([9, 0]) + loss_block,
    "loss_power": bytes([10, 0]) + cp56 + struct.pack("<ff", 12.5, -3.25),
    "loss_settings": bytes([11, 0, 1, 0, 0xC0, 0x3F, 0, 0, 0, 0x3F]),
    "single_tariff": bytes([12, 25, 0xFF]),
}
for name, data in inputs.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
