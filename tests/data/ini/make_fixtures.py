#!/usr/bin/env python3
"""Writes the INI fixtures as real Windows-1251 files. Run once from any folder; the .ini files
it writes are kept beside it, so the tests never depend on Python.

canonical.ini          already in the layout UpdateFile writes ("[section]", "key=value" lines,
                       one empty line after each section, CR LF): reading it and writing it back
                       must give the same bytes. Holds Cyrillic names and values, the euro and
                       number signs, byte 0x98 (undefined in the code page), an empty value,
                       quotes kept verbatim, "=" and ";" inside a value, and an empty section.
messy.ini              everything the reader must tolerate: text before the first section,
                       comments, blank lines, blanks around names and "=", tabs, LF and lone CR
                       line ends, a repeated section and repeated keys in other letter cases (the
                       first one holds), a line without "=", a line with an empty key, a line that
                       only looks like a section ("[open").
messy_canonical.ini    what messy.ini must become when written back.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def encode(text):
    # Python's cp1251 codec refuses U+0098; the program maps it to byte 0x98 and back.
    return b"\x98".join(part.encode("cp1251") for part in text.split("\x98"))


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(encode(text))


def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


CANONICAL = crlf([
    "[Настройки]",
    "Порт=COM3",
    "Скорость=9600",
    "Имя=Счётчик №1 «Ввод»",
    "Цена=12,50 €",
    "Пусто=",
    "Кавычки=\"в кавычках\"",
    "Выражение=a=b;c",
    "Байт98=x\x98y",
    "",
    "[Connection]",
    "Host=192.168.0.10",
    "Timeout=0x1F4",
    "Enabled=1",
    "",
    "[Empty]",
    "",
])

MESSY = (
    "text before any section=ignored\r\n"
    "; a comment\r\n"
    "\r\n"
    "  [ Настройки ]  \r\n"
    "  Порт   =   COM3  \r\n"
    "\tСкорость\t=\t9600\t\n"           # tabs and an LF line end
    "ПОРТ=COM9\r"                       # repeated key in capitals, lone CR line end
    "; comment inside a section\r\n"
    "no equals sign here\r\n"
    "=empty key\r\n"
    "[open=not a section\r\n"
    "\r\n"
    "[настройки]\r\n"                   # repeated section in other case: its keys are ignored
    "Новый=из повтора\r\n"
    "[Connection]\r\n"
    "host = 192.168.0.10\r\n"
    "HOST = 10.0.0.1\r\n"
    "Пусто =\r\n"
    "   \r\n"
)

MESSY_CANONICAL = crlf([
    "[Настройки]",
    "Порт=COM3",
    "Скорость=9600",
    "[open=not a section",
    "",
    "[Connection]",
    "host=192.168.0.10",
    "Пусто=",
    "",
])

write("canonical.ini", CANONICAL)
write("messy.ini", MESSY)
write("messy_canonical.ini", MESSY_CANONICAL)
