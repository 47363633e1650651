#!/usr/bin/python3
"""Writes the sheet editor's test workbook Sheet.xlsx into the folder given as the only argument.

Two sheets, "Исходный" and "Второй лист". The first holds texts for the search order (A1 and a
later cell with the same key, a row before a column), a number, two cells of one style (bold,
bordered, "0.00") for the fills, a key row 7 with a merge inside it, a height and a merge that
reaches into it from above, and rows below with merges. Its texts are moved into sharedStrings.xml
and a calcChain.xml is added, as Excel writes them. The book has a print area of the first sheet,
a name of the first sheet and one of the second, and docProps/app.xml lists both sheets.
Damaged copies: NoTypes.xlsx without [Content_Types].xml, NoSheet.xlsx whose book lists no sheet,
BadString.xlsx whose cell names a shared string that is not there, Deep.xlsx whose sheet is nested
100000 elements deep.
"""

import os
import re
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Border, Font, Side
from openpyxl.workbook.defined_name import DefinedName

sys.dont_write_bytecode = True  # no __pycache__ in the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_test_template import replaced, to_shared_strings_with_calc_chain  # noqa: E402

APP = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
       '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" '
       'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
       '<Application>Microsoft Excel</Application>'
       '<HeadingPairs><vt:vector size="4" baseType="variant">'
       '<vt:variant><vt:lpstr>Листы</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant>'
       '<vt:variant><vt:lpstr>Именованные диапазоны</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>'
       '</vt:vector></HeadingPairs>'
       '<TitlesOfParts><vt:vector size="3" baseType="lpstr"><vt:lpstr>Исходный</vt:lpstr>'
       '<vt:lpstr>Второй лист</vt:lpstr><vt:lpstr>Другое</vt:lpstr></vt:vector></TitlesOfParts>'
       '</Properties>')


def sheet(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "Исходный"
    ws["A1"] = "Ключ в A1"
    ws["B2"] = "needle b2"
    ws["A3"] = "a3 needle"
    ws["C3"] = "второй КЛЮЧ"
    ws["D4"] = 12.5
    thin = Side(style="thin", color="000000")
    for ref in ("E5", "F5"):
        ws[ref] = "styled"
        ws[ref].font = Font(bold=True, italic=True)
        ws[ref].border = Border(left=thin, right=thin, top=thin, bottom=thin)
        ws[ref].number_format = "0.00"
    ws["G6"] = "tall"
    ws.merge_cells("G6:G7")
    ws["A7"] = "##K##Number"
    ws["A7"].font = Font(bold=True)
    ws["B7"] = "x"
    ws.merge_cells("B7:C7")
    ws.row_dimensions[7].height = 30
    ws["A8"] = "below"
    ws.merge_cells("A8:B8")
    ws["A10"] = "tail"
    ws.merge_cells("A10:D11")
    ws.print_area = "A1:G11"
    second = wb.create_sheet("Второй лист")
    second["A1"] = "other"
    wb.defined_names.append(DefinedName("Своё", attr_text="'Исходный'!$B$2"))
    wb.defined_names.append(DefinedName("Другое", attr_text="'Второй лист'!$A$1"))
    wb.save(path)
    to_shared_strings_with_calc_chain(path)
    replaced(path, path + ".tmp", "docProps/app.xml", APP.encode())
    os.replace(path + ".tmp", path)


def without(source, path, name):
    with zipfile.ZipFile(source) as z:
        parts = {n: z.read(n) for n in z.namelist() if n != name}
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, d in parts.items():
            z.writestr(n, d)


def damaged(source, folder):
    without(source, os.path.join(folder, "NoTypes.xlsx"), "[Content_Types].xml")
    with zipfile.ZipFile(source) as z:
        book = z.read("xl/workbook.xml").decode()
        first = z.read("xl/worksheets/sheet1.xml").decode()
    replaced(source, os.path.join(folder, "NoSheet.xlsx"), "xl/workbook.xml",
             re.sub(r"<sheets>.*</sheets>", "<sheets/>", book).encode())
    replaced(source, os.path.join(folder, "BadString.xlsx"), "xl/worksheets/sheet1.xml",
             re.sub(r'(<c r="B2"[^>]*t="s"><v>)\d+', r"\g<1>999", first).encode())
    replaced(source, os.path.join(folder, "Deep.xlsx"), "xl/worksheets/sheet1.xml",
             ("<worksheet><sheetData>" + "<row>" * 100000 + "</row>" * 100000 + "</sheetData></worksheet>").encode())


if __name__ == "__main__":
    path = os.path.join(sys.argv[1], "Sheet.xlsx")
    sheet(path)
    damaged(path, sys.argv[1])
