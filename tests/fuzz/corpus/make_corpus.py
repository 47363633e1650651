#!/usr/bin/env python3
"""Writes the starting inputs of the fuzz targets: small files, each showing the fuzzer one
shape of input it could not easily find by itself. Run once from any folder; the files land in
corpus/<target>/ beside this script. Names say what each file exercises.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def cp1251(text):
    # Python's codec refuses U+0098; the program maps it to byte 0x98 and back.
    return b"\x98".join(part.encode("cp1251") for part in text.split("\x98"))


# fuzz_ini: INI file bytes.
INI = {
    # the layout the program writes, with Cyrillic names
    "canonical.ini": cp1251("[Настройки]\r\nПорт=COM3\r\nИмя=Счётчик №1\r\n\r\n[Connection]\r\nHost=10.0.0.1\r\n\r\n"),
    # comments, text before the first section, blanks around names and "="
    "comments.ini": b"junk\r\n; note\r\n[ S ]\r\n  k  =  v  \r\n;k=x\r\n",
    # LF, lone CR and CR LF line ends mixed, no line end at the end of the file
    "line_ends.ini": b"[A]\nx=1\ry=2\r\nz=3",
    # repeated section and key in other case: the first one holds
    "repeats.ini": cp1251("[Раздел]\r\nКлюч=1\r\nКЛЮЧ=2\r\n[раздел]\r\nНовый=3\r\n"),
    # lines that only look like sections or keys
    "near_misses.ini": b"[S]\r\n[open=1\r\n=empty key\r\nno equals\r\n[]\r\n]x[=y\r\n[ [nested] ]\r\nk=[v]\r\n",
    # integers in every notation the reader accepts, and ones it refuses
    "integers.ini": b"[N]\r\na=0x1F\r\nb=$ff\r\nc=-$10\r\nd=$FFFFFFFF\r\ne=2147483648\r\nf=-2147483648\r\ng=+5\r\nh=0x\r\n",
    # control bytes, tabs, the undefined byte 0x98, NUL and high bytes in names and values
    "bytes.ini": b"[\x98\x01]\r\n\tk\x00=\xff\xc0\x98\t\r\n\x7f=\x80\r\n",
    "empty.ini": b"",
}

# fuzz_win1251: any bytes.
WIN1251 = {
    "all_bytes.bin": bytes(range(256)),
    "cyrillic.bin": cp1251("Съешь же ещё этих мягких французских булок, да выпей чаю. ЁёЇїІіҐґЎў"),
    "punctuation.bin": bytes(range(0x80, 0xC0)),
    "undefined_98.bin": b"\x98\x98a\x98",
    "empty.bin": b"",
}


def write(folder, files):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


write("ini", INI)
write("win1251", WIN1251)
