#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_saved_report: saved reports and report layouts, each showing
the fuzzer one shape the readers must survive. Run once from any folder; the files land in
corpus/saved_report/ beside this script. Names say what each file exercises.
"""
import base64
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "saved_report")


def png(width, height, claimed=None):
    """A small red PNG; `claimed` puts other dimensions into its header with a valid CRC."""
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * width for _ in range(height))
    w, h = claimed or (width, height)
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


PAGE = b'<Page width="793.7" height="1122.5">'
MEMO = (b'<Memo name="DoerFRLabel" left="60" top="60" width="260" height="22" text="&#1054;&#10;x&amp;&quot;"'
        b' font="DejaVu Sans" size="13" bold="1" italic="0" underline="1" color="#008000" halign="center"'
        b' valign="bottom" frame="15" wrap="0"/>')


def picture(data):
    return (b'<Picture name="ShemVklPicture" left="0" top="300" width="718" height="200" center="1" stretch="0"'
            b' transparent="1" hq="1" png="' + base64.b64encode(data) + b'"/>')


def saved(body):
    return b'<?xml version="1.0" encoding="UTF-8"?>\n<ZovPreparedReport version="1">' + body + b"</ZovPreparedReport>"


FILES = {
    # a sound file of two pages: every memo attribute, a picture, a line, a hidden object
    "two_pages.fp3": saved(PAGE + MEMO + picture(png(4, 3)) + b'<Line left="141" top="60" width="0" height="150"/>'
                           b"</Page>" + PAGE + b'<Memo name="Memo85" visible="0" text="h"/></Page>'),
    # a picture whose header claims 50000 x 50000 pixels
    "huge_picture.fp3": saved(PAGE + picture(png(2, 2, (50000, 50000))) + b"</Page>"),
    # numbers at and beyond their limits
    "numbers.fp3": saved(b'<Page width="1e5" height="1e-300"><Memo left="-1e5" top="1e400" size="0" frame="15.5"/>'
                         b"</Page>"),
    # another engine's prepared report under our extension
    "foreign.fp3": b'<?xml version="1.0" encoding="utf-8"?><preparedreport><previewpages><page0>'
                   b'<TfrxMemoView Name="Memo1" Text="x"/></page0></previewpages></preparedreport>',
    # nesting deeper than the reader takes
    "deep.fp3": b'<ZovPreparedReport version="1">' + b"<Page>" * 200,
    # a layout with a master band
    "layout.xml": b'<Report name="L"><Page name="Page1" width="210" height="297" margins="10">'
                  b'<Band name="T" height="40">' + MEMO + b'</Band><Band name="R" kind="master" dataset="Rows"'
                  b' height="15"><Memo text="[N]"/></Band></Page></Report>',
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
