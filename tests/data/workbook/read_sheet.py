#!/usr/bin/python3
"""Prints, as JSON, what the sheet editor's tests check in a workbook, as openpyxl reads it: the
sheets' names, the first sheet's cells (value, number format, bold, left border, solid fill colour),
row heights, merged ranges and dimension; and from the package itself its parts, the book's
defined names, the sheet names of docProps/app.xml and the number of cell styles."""

import html
import json
import re
import sys
import zipfile

import openpyxl


def main():
    path = sys.argv[1]
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            fill = cell.fill.fgColor.rgb if cell.fill is not None and cell.fill.fill_type == "solid" else None
            cells[cell.coordinate] = {
                "v": cell.value, "fmt": cell.number_format, "bold": bool(cell.font and cell.font.b),
                "italic": bool(cell.font and cell.font.i),
                "border": cell.border.left.style if cell.border and cell.border.left else None,
                "fill": fill if isinstance(fill, str) else None,
            }
    with zipfile.ZipFile(path) as z:
        parts = z.namelist()
        book = z.read("xl/workbook.xml").decode()
        styles = z.read("xl/styles.xml").decode() if "xl/styles.xml" in parts else ""
        app = z.read("docProps/app.xml").decode() if "docProps/app.xml" in parts else ""
    names = []
    for m in re.finditer(r"<definedName([^>]*)>([^<]*)</definedName>", book):
        attributes = dict(re.findall(r'(\w+)="([^"]*)"', m.group(1)))
        names.append({"name": html.unescape(attributes.get("name", "")), "local": attributes.get("localSheetId", ""),
                      "text": html.unescape(m.group(2))})
    titles = re.search(r"<TitlesOfParts>(.*?)</TitlesOfParts>", app)
    xfs = re.search(r"<cellXfs[^>]*>(.*?)</cellXfs>", styles, re.S)
    json.dump({
        "sheets": wb.sheetnames,
        "cells": cells,
        "heights": {str(r): d.height for r, d in ws.row_dimensions.items() if d.height is not None},
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "dimension": ws.dimensions,
        "parts": parts,
        "names": names,
        "titles": re.findall(r"<vt:lpstr>([^<]*)</vt:lpstr>", titles.group(1)) if titles else None,
        "xfs": len(re.findall(r"<xf[ >/]", xfs.group(1))) if xfs else 0,
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
