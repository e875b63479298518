#!/usr/bin/env python3
"""Reads an exported file back as the programs users open it with would, and prints
what it holds as JSON: `xls FILE` through xlrd (every sheet, every cell with its type
and value, and the number format of number cells), `html FILE` through html.parser
(the title, the caption and the table's rows by section), `csv FILE` and `txt FILE`
through the csv module (the rows as lists of texts; ";" between the csv's cells, a tab
between the txt's, which quotes nothing)."""
import json
import sys
from html.parser import HTMLParser


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    row.append(None)
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    row.append({"text": cell.value})
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                    row.append({"number": cell.value, "format": fmt})
                else:
                    row.append({"other": str(cell.value)})
            rows.append(row)
        sheets.append({"name": sheet.name, "rows": rows})
    return {"biff": book.biff_version, "sheets": sheets}


class TableReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title = ""
        self.caption = ""
        self.sections = {"thead": [], "tbody": [], "tfoot": []}
        self.charset = None
        self.doctype = None
        self._where = []
        self._section = None
        self._row = None
        self._cell = None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        if tag == "meta":
            self.charset = dict(attrs).get("charset", self.charset)
        if tag in self.sections:
            self._section = tag
        if tag == "tr":
            self._row = []
        if tag in ("td", "th"):
            self._cell = ""
        if tag == "br" and self._cell is not None:
            self._cell += "\n"
        self._where.append(tag)

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._row is not None:
            self._row.append(self._cell)
            self._cell = None
        if tag == "tr" and self._row is not None:
            self.sections[self._section or "tbody"].append(self._row)
            self._row = None
        if self._where and self._where[-1] == tag:
            self._where.pop()

    def handle_data(self, data):
        where = self._where[-1] if self._where else None
        if where == "title":
            self.title += data
        elif where == "caption":
            self.caption += data
        elif self._cell is not None:
            self._cell += data


def read_text(path, kind):
    import csv
    with open(path, encoding="utf-8-sig", newline="") as f:
        if kind == "csv":
            rows = list(csv.reader(f, delimiter=";"))
        else:
            rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    return {"rows": rows}


def read_html(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    reader = TableReader()
    reader.feed(text)
    reader.close()
    return {"doctype": reader.doctype, "charset": reader.charset, "title": reader.title,
            "caption": reader.caption, **reader.sections}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "xls":
        result = read_xls(path)
    elif kind in ("csv", "txt"):
        result = read_text(path, kind)
    else:
        result = read_html(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
