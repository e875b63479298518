#!/usr/bin/env python3
"""Reads the book's CSV export as a spreadsheet user's script would, through the csv
module, and prints as JSON: the header, every row, and the sum of the amounts per account
(exact decimals, as text)."""
import csv
import json
import sys
from decimal import Decimal

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
header, body = rows[0], rows[1:]
amount = header.index("金额")
account = header.index("账户")
sums = {}
for row in body:
    sums[row[account]] = sums.get(row[account], Decimal(0)) + Decimal(row[amount])
json.dump({"header": header, "rows": body, "sums": {k: str(v) for k, v in sums.items()}},
          sys.stdout, ensure_ascii=False)
