#!/usr/bin/python3
"""Prints a workbook as JSON the way openpyxl reads it: per sheet its title, its cells (value and
number format; date-times as {"date": ISO text}), merged ranges, dimension and last row."""

import datetime
import json
import sys

import openpyxl


def value(v):
    if isinstance(v, datetime.datetime):
        return {"date": v.isoformat()}
    if isinstance(v, (datetime.date, datetime.time)):
        return {"date": v.isoformat()}
    return v


def main():
    wb = openpyxl.load_workbook(sys.argv[1])
    sheets = []
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = [value(cell.value), cell.number_format]
        sheets.append({
            "title": ws.title,
            "cells": cells,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "dimension": ws.dimensions,
            "max_row": ws.max_row,
        })
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
