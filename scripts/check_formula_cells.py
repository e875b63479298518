#!/usr/bin/env python3
"""Opens the exported files that bench's formula_cells writes in LibreOffice (headless,
converted to xlsx) and checks that every text that began with "=", "+", "-", "@", a tab or
a carriage return arrived as text, not as a formula, and that the amount columns stayed
numbers. Kept out of the test suite: LibreOffice is large and takes seconds per file.

usage: scripts/check_formula_cells.py [build/bin]   (needs soffice)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

bindir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin")
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    sys.exit("soffice is not installed")

work = tempfile.mkdtemp()
subprocess.run([os.path.join(bindir, "formula_cells"), work], check=True)

# file, CSV filter options (separator, quote, UTF-8), the columns that hold amounts (the
# book's date and batch number columns are numbers as well)
files = [("grid.csv", "CSV:59,34,76", {"B"}), ("grid.txt", "CSV:9,34,76", {"B"}),
         ("grid.xls", None, {"B"}), ("book.csv", "CSV:44,34,76", {"H", "J"}),
         ("control.csv", "CSV:59,34,76", set())]


def cells(xlsx):
    with zipfile.ZipFile(xlsx) as z:
        sheet = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
    for m in re.finditer(r'<c r="([A-Z]+)(\d+)"([^>]*?)(?:/>|>(.*?)</c>)', sheet, re.S):
        col, row, attrs, inner = m.group(1), int(m.group(2)), m.group(3), m.group(4) or ""
        kind = re.search(r't="(\w+)"', attrs)
        yield col, row, kind.group(1) if kind else "n", "<f" in inner


failed = False
for name, infilter, amounts in files:
    args = [soffice, "--headless", "--convert-to", "xlsx", "--outdir", work]
    if infilter:
        args.append("--infilter=" + infilter)
    subprocess.run(args + [os.path.join(work, name)], check=True, capture_output=True)
    xlsx = os.path.join(work, os.path.splitext(name)[0] + ".xlsx")
    formulas = [(c, r) for c, r, _, f in cells(xlsx) if f]
    numbers_as_text = [(c, r) for c, r, t, _ in cells(xlsx) if c in amounts and r > 1 and t != "n"]
    texts_as_numbers = [(c, r) for c, r, t, _ in cells(xlsx)
                        if c not in amounts and t == "n" and not (name == "book.csv" and c in "AK")]
    if name == "control.csv":
        print(f"{name}: {'formula seen, as it should be' if formulas else 'NO formula seen: the check is blind'}")
        failed |= not formulas
        continue
    ok = not formulas and not numbers_as_text
    print(f"{name}: formulas {formulas or 'none'}, amounts not numbers {numbers_as_text or 'none'}, "
          f"other cells read as numbers {texts_as_numbers or 'none'}")
    failed |= not ok
shutil.rmtree(work)
sys.exit(1 if failed else 0)
