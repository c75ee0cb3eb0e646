"""Opens the workbooks office_sample writes with openpyxl (.xlsx) and xlrd (.xls) and compares
every cell, the number formats and the kind of each cell with what was exported."""
import datetime as dt
import subprocess
import sys
from pathlib import Path

import openpyxl
import xlrd

HEADER = ["Nome do cliente", "Preço unitário", "Quantidade", "Emissão", "Hora", "Ativo"]
ROWS = [
    ["Linguiça toscana", 1234.5, 12, dt.datetime(2024, 3, 5), dt.datetime(2024, 3, 5, 14, 30), "Sim"],
    ["Açougue São João — filé", 0.125, -3, dt.datetime(1999, 12, 31), None, "Não"],
    [None, None, None, None, None, None],
    ["Picanha", 10.0, 0, dt.datetime(2000, 2, 29), dt.datetime(2024, 1, 1), "Sim"],
]
FORMATS = [None, "#,##0.00", "0", "dd/mm/yyyy", "dd/mm/yyyy hh:mm", None]
LONGEST = "é" * 32767

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def read_xlsx(path):
    ws = openpyxl.load_workbook(path).worksheets[0]
    return ws, [[c.value for c in row] for row in ws.iter_rows()]


def main():
    sample, folder = sys.argv[1], Path(sys.argv[2])
    subprocess.run([sample, str(folder)], check=True)

    ws, cells = read_xlsx(folder / "sample.xlsx")
    check("xlsx cells", cells, [HEADER] + ROWS)
    for c, want in enumerate(FORMATS):
        if want is not None:
            check(f"xlsx format of column {c}", ws.cell(row=2, column=c + 1).number_format, want)

    book = xlrd.open_workbook(str(folder / "sample.xls"), formatting_info=True)
    sh = book.sheet_by_index(0)
    check("xls sheet", (sh.name, sh.nrows, sh.ncols), ("Plan1", 5, 6))
    check("xls header", sh.row_values(0), HEADER)
    for r, row in enumerate(ROWS, start=1):
        for c, want in enumerate(row):
            cell = sh.cell(r, c)
            if want is None:
                check(f"xls ({r},{c}) kind", cell.ctype, xlrd.XL_CELL_EMPTY)
            elif isinstance(want, dt.datetime):
                check(f"xls ({r},{c}) kind", cell.ctype, xlrd.XL_CELL_DATE)
                check(f"xls ({r},{c})", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode), want)
            elif isinstance(want, str):
                check(f"xls ({r},{c}) kind", cell.ctype, xlrd.XL_CELL_TEXT)
                check(f"xls ({r},{c})", cell.value, want)
            else:
                check(f"xls ({r},{c}) kind", cell.ctype, xlrd.XL_CELL_NUMBER)
                check(f"xls ({r},{c})", cell.value, want)
            if FORMATS[c] is not None and want is not None:
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                check(f"xls format of ({r},{c})", fmt, FORMATS[c])

    big = xlrd.open_workbook(str(folder / "big.xls")).sheet_by_index(0)
    check("big sheet", (big.name, big.nrows, big.ncols), ("Relatório", 65536, 8))
    check("big longest text", big.cell_value(1, 0), LONGEST)
    texts = big.col_values(0, 2)
    want_texts = [f"Linha {r} — ção" for r in range(1, 65535)]
    check("big texts", texts == want_texts, True)
    check("big last row", big.row_values(65535), ["Linha 65534 — ção"] + [65534 * 10 + c for c in range(1, 8)])

    _, cells = read_xlsx(folder / "long.xlsx")
    check("xlsx longest text", cells[1][0], LONGEST)

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
