#!/usr/bin/env python3
"""Seeds for fuzz_config_decoders: one well-formed answer per decoder, so the fuzzer starts from the
success paths and mutates toward the refusals.

Layout of a starting input: decoder selector (0 parameters, 1 tariffs, 2 telecontrol, 3 firmware,
4 communication records, 5 GSM module, 6 Modbus packets), argument byte, answer data."""
import binascii
import os
import struct

from corpus_crc import sealed

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "config_decoders")
os.makedirs(here, exist_ok=True)


def answer_packet(cls, obj, op, code, data=b""):
    """A zov_c answer packet: address, flags 1, kind 4 with the length, status, echo, code, data, CRC."""
    word = (4 << 13) | (11 + len(data) - 4)
    return sealed(bytes([5, 1]) + struct.pack("<H", word) + bytes([0, cls, obj, op, code]) + data)


def descriptor_entry(kind, body):
    head = bytes([len(body) + 4, kind]) + body
    return sealed(head)


cp56 = bytes([0x52, 0x1C, 45, 13, 9, 3, 24])  # 9.3.2024 13:45:07.250
tu1 = bytes([1, 0, 1, 2, 3, 4, 5, 20, 30])
tu2 = bytes([2, 1, 0x05]) + struct.pack("<HHI", 100, 200, 3000) + bytes([3]) + struct.pack("<ffii", 5.5, 2.5, 1000, 500)
report = cp56 + bytes([0, 0x05]) + struct.pack("<ffffff", 1.5, 2.25, 0.125, 230.5, 229.75, 231.0)
file = bytes(range(64))
image = struct.pack("<I", len(file) + 8) + file
image += struct.pack("<I", binascii.crc32(image) & 0xFFFFFFFF)
ts_modules = struct.pack("<HHHB", 100, 3, 4, 17) + struct.pack("<HHHB", 0x200, 300, 2, 18)
tu_outputs = struct.pack("<HHB", 10, 12, 21) + struct.pack("<HHB", 11, 13, 21)
relay_map = bytes([0x03] + [0] * 30 + [0x80])
seeds = {
    "point_name": bytes([0, 0]) + "Подстанция 7".encode("cp1251") + bytes(8),
    "date": bytes([0, 0, 15, 6, 23]),
    "mask": bytes([0, 5, 1, 2, 3, 4, 5]),
    "debounce_ex": bytes([0, 20, 5, 0x85, 127, 0xFF, 0]),
    "tariff_zones": bytes([1, 0]) + bytes((i % 4) | ((i + 1) % 4) << 4 for i in range(24)),
    "holiday_count": bytes([1, 0, 3]),
    "holiday_entry": bytes([1, 0, 3, 0, 1, 1]) + bytes(24),
    "tu_descriptors": bytes([2, 0]) + descriptor_entry(1, tu1) + descriptor_entry(2, tu2),
    "tu_report": bytes([2, 0]) + report,
    "segment1": bytes([3, 7]) + struct.pack("<HH", 7, 8) + bytes(range(8)),
    "segment2": bytes([3, 7]) + struct.pack("<H", 7) + bytes(range(16)),
    "segment_ack": bytes([3, 7]) + struct.pack("<H", 7),
    "image": bytes([3, 0]) + image,
    "gsm_settings": bytes([4, 0]) + struct.pack("<IB", 30, 1),
    "ethernet_newer": bytes([4, 0]) + bytes([192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1]) +
                      struct.pack("<HHH", 5050, 2404, 2405) + bytes([1]) + struct.pack("<H", 2406),
    "zigbee": bytes([4, 0]) + struct.pack("<IHH", 0x07FFF800, 0x1234, 60) + bytes(range(16)) + bytes([3, 1]),
    "plc": bytes([4, 1]) + bytes([1, 0]) + struct.pack("<HH", 32, 10) + bytes(range(8)),
    "relay_ex": bytes([4, 1]) + bytes([0x10, 0x27, 0, 1]) + relay_map,
    "initiative_gsm": bytes([4, 0]) + b"".join(("+7912345678%d" % i).encode().ljust(15, b"\0") for i in range(5)) + bytes([1]),
    "gsm_text": bytes([5, 0]) + "internet.mts.ru".encode("cp1251") + bytes([0]),
    "gsm_reset": bytes([5, 0]) + bytes([1, ord("-"), 2, ord("-"), 3, ord("-"), 4]),
    "gsm_service": bytes([5, 0, 0x10, 0x27]),
    "modbus_version": bytes([6, 0]) + answer_packet(9, 73, 1, 0, bytes([4, 77])),
    "modbus_ts_config": bytes([6, 0]) + answer_packet(8, 1, 1, 0, bytes([2]) + ts_modules),
    "modbus_tu_config": bytes([6, 0]) + answer_packet(8, 1, 1, 0, bytes([2]) + tu_outputs),
    "modbus_written": bytes([6, 0]) + answer_packet(8, 1, 2, 0),
    "modbus_ts_state": bytes([6, 0]) + answer_packet(20, 1, 1, 0, cp56 + bytes([17, 100, 0, 3, 4, 5, 0, 0])),
    "modbus_tu_state": bytes([6, 0]) + answer_packet(20, 1, 3, 0, cp56 + bytes([21, 10, 0, 0, 1, 0])),
    "modbus_code_13": bytes([6, 0]) + answer_packet(20, 1, 3, 13),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
