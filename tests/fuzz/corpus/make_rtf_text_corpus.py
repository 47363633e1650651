#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_rtf_text: small RTF documents, each showing the fuzzer one
shape the support window's reader must survive. Run once from any folder; the files land in
corpus/rtf_text/ beside this script. Names say what each file exercises.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "rtf_text")


def cp1251_escapes(text):
    return "".join(ch if ord(ch) < 0x80 else "\\'%02x" % ch.encode("cp1251")[0] for ch in text)


FILES = {
    # the shape a word processor writes: tables, a starred generator group, \'xx Cyrillic, a field
    "word_processor.rtf": (
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Calibri;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue255;}\r\n{\\*\\generator Riched20 10.0}\\viewkind4\\uc1 \r\n"
        "\\pard\\b\\f0\\fs28 " + cp1251_escapes("Службы поддержки") + "\\b0\\par\r\n"
        "{\\field{\\*\\fldinst{HYPERLINK https://www.example.org/ }}{\\fldrslt{\\ul https://www.example.org/}}}\\par\r\n}"
    ).encode("ascii"),
    # \uN with fallbacks, \ucN changed inside a group, a surrogate pair and a lone half
    "unicode.rtf": b"{\\rtf1\\uc1 \\u1055?\\u-10179?\\u-8704?{\\uc2 \\u8364\\'80\\'80}\\u-10179?x\\uc0 \\u1040 y}",
    # binary data that holds braces and backslashes, and a length past the end
    "binary.rtf": b"{\\rtf1 a\\bin5 {}\\{}b{\\pict\\bin4 \x00\x01\x02\x03}c\\bin99999 tail",
    # parameters far beyond 32 bits, negative lengths and counts
    "big_numbers.rtf": b"{\\rtf1\\uc99999999999999999999 \\u99999999999999 a\\bin-7 b\\fs-2147483649 c}",
    # escapes cut short at every point, a backslash at the very end
    "cut_short.rtf": b"{\\rtf1 \\'4\\'\\'zz\\u-\\uc\\",
    # braces that never close and braces after the end of the document
    "unbalanced.rtf": b"{\\rtf1{{{{{a}}}}}}}}}b{c",
    # raw high bytes, control bytes and line ends inside text
    "raw_bytes.rtf": b"{\\rtf1 \xc0\xe1\x98\x00\x01\x7f\r\n\\\r\nx\\~\\-\\_\\*\\|}",
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
