#!/usr/bin/python3
"""Writes the workbook layer's test templates into the folder given as the only argument.

Layer.xlsx: named values of each type, a band with a date column on the first sheet and a merged
range below it, a band on the second sheet, an empty band and a band row with a merged range. The
first sheet's texts are moved into sharedStrings.xml and a calcChain.xml is added, as Excel writes
them, so that both ways of storing texts are read and the chain is seen dropped.
Limit.xlsx: a band on row 1048575, two rows before the last row of a sheet.
Deep.xlsx: Layer.xlsx with a first sheet nested 100000 elements deep.
CutUtf8.xlsx: Layer.xlsx whose shared strings end in the first byte of a two-byte UTF-8 sequence.
"""

import os
import re
import sys
import zipfile
from xml.sax.saxutils import escape

from openpyxl import Workbook
from openpyxl.styles import Font

DATE_TIME = "DD.MM.YYYY HH:MM:SS"

def layer(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "Values"
    ws["A1"] = "{{Title}}"
    ws["B2"] = "{{Count}}"
    ws["B2"].number_format = "0.00"
    ws["C3"] = "{{When}}"
    ws["C3"].number_format = DATE_TIME
    ws["A4"] = "Счетчик {{Title}} № {{Count}}{{Nobody}}."
    ws["A5"] = "  static  text "
    ws["B5"] = 42
    ws["D6"] = "{{Missing}}"
    for column, tag in enumerate(["{{Rows.Name}}", "{{Rows.Amount}}", "{{Rows.When}}", "{{Rows.Count}}"], 1):
        ws.cell(row=7, column=column, value=tag).font = Font(bold=True)
    ws["C7"].number_format = DATE_TIME
    ws["A8"] = "Итого"
    ws.merge_cells("A8:C8")
    ws["D9"] = "below"
    second = wb.create_sheet("Second")
    second["A1"] = "{{Title}}"
    second["A2"] = "{{Other.Text}}"
    second["B2"] = "{{Other.Value}}"
    second.merge_cells("C2:D2")
    second["A3"] = "after"
    second.merge_cells("A3:B3")
    second["A5"] = "{{Empty.Text}}"
    second["A6"] = "tail"
    wb.save(path)
    to_shared_strings_with_calc_chain(path)

def to_shared_strings_with_calc_chain(path):
    with zipfile.ZipFile(path) as z:
        parts = {name: z.read(name) for name in z.namelist()}
    strings = []

    def shared(match):
        text = match.group(2)
        if text not in strings:
            strings.append(text)
        return '%s t="s"><v>%d</v></c>' % (match.group(1), strings.index(text))

    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    sheet = re.sub(r'(<c r="[A-Z]+\d+"(?: s="\d+")?) t="inlineStr"><is><t(?: [^>]*)?>(.*?)</t></is></c>', shared, sheet)
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
    items = "".join('<si><t xml:space="preserve">%s</t></si>' % s for s in strings)
    parts["xl/sharedStrings.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'
        % (len(strings), len(strings), items)).encode()
    parts["xl/calcChain.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B5" i="1"/></calcChain>'
    ).encode()
    types = parts["[Content_Types].xml"].decode()
    types = types.replace("</Types>",
                          '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                          '<Override PartName="/xl/calcChain.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
    parts["[Content_Types].xml"] = types.encode()
    rels = parts["xl/_rels/workbook.xml.rels"].decode()
    rels = rels.replace("</Relationships>",
                        '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                        'relationships/sharedStrings" Target="sharedStrings.xml"/>'
                        '<Relationship Id="rIdC" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                        'relationships/calcChain" Target="calcChain.xml"/></Relationships>')
    parts["xl/_rels/workbook.xml.rels"] = rels.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)

def limit(path):
    wb = Workbook()
    ws = wb.active
    ws["A1"] = "{{Title}}"
    ws.cell(row=1048575, column=1, value="{{Rows.Name}}")
    wb.save(path)

def replaced(source, path, name, data):
    """`source` with its part `name` replaced by `data`."""
    with zipfile.ZipFile(source) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    parts[name] = data
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, d in parts.items():
            z.writestr(n, d)


def deep(source, path):
    """Layer.xlsx with its first sheet nested far deeper than any sheet is."""
    replaced(source, path, "xl/worksheets/sheet1.xml",
             ("<worksheet><sheetData>" + "<row>" * 100000 + "</row>" * 100000 + "</sheetData></worksheet>").encode())


def cut_utf8(source, path):
    """Layer.xlsx whose shared strings stop in the middle of a character."""
    with zipfile.ZipFile(source) as z:
        strings = z.read("xl/sharedStrings.xml")
    replaced(source, path, "xl/sharedStrings.xml", strings + b"<!--\xd0")

if __name__ == "__main__":
    folder = sys.argv[1]
    layer(os.path.join(folder, "Layer.xlsx"))
    limit(os.path.join(folder, "Limit.xlsx"))
    deep(os.path.join(folder, "Layer.xlsx"), os.path.join(folder, "Deep.xlsx"))
    cut_utf8(os.path.join(folder, "Layer.xlsx"), os.path.join(folder, "CutUtf8.xlsx"))
