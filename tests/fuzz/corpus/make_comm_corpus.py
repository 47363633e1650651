#!/usr/bin/env python3
"""Starting inputs for fuzz_comm_decoders: one well-formed answer per decoder, so the fuzzer starts from the
success paths and mutates toward the odd sizes.

Layout of an input: decoder selector, answer data (see the fuzz target)."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "comm_decoders")
os.makedirs(here, exist_ok=True)

key = bytes(range(0xA0, 0xB0))
route = bytes([0x01] + [0] * 30 + [0x80])  # the transparent stream and broadcast frames
inputs = {
    "gsm": bytes([0]) + struct.pack("<IB", 60, 1),
    "ethernet_older": bytes([1, 192, 168, 0, 1, 255, 255, 255, 0, 10, 0, 0, 5]) + struct.pack("<HHHB", 5050, 502, 300, 1),
    "ethernet_newer": bytes([1, 192, 168, 0, 1, 255, 255, 255, 0, 10, 0, 0, 5])
    + struct.pack("<HHHBBB", 5050, 502, 300, 1, 0, 3),
    "zigbee": bytes([2]) + struct.pack("<IHH", 0x07FFF800, 0xFFFF, 30) + key + bytes([3, 3]),
    "rs485": bytes([3]) + struct.pack("<HBBBH", 10, 3, 7, 0x1B, 1000),
    "gsm_channel": bytes([4]) + struct.pack("<IHBBB", 60, 50, 2, 6, 3),
    "plc": bytes([5, 1, 5]) + struct.pack("<HH", 16, 7200) + key[:8],
    "tcp_server": bytes([6]) + struct.pack("<HBB", 2308, 3, 1),
    "relay_older": bytes([7]) + struct.pack("<H", 10000) + route,
    "relay_newer": bytes([7, 0x10, 0x27, 0x01, 0x01]) + route,
    "initiative_ethernet": bytes([8, 10, 0, 0, 5]) + struct.pack("<HB", 2404, 1),
    "initiative_gsm": bytes([8]) + b"+79001234567".ljust(15, b"\0") + b"123456789012345" + bytes(45) + bytes([1]),
    "gsm_text": bytes([9]) + b"internet.mts.ru\0tail",
    "service": bytes([10, 1, 2, 3]),
    "reset_timeout": bytes([11, 1, 0x2D, 2, 0x2D, 3, 0x2D, 4]),
}
for name, data in inputs.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
