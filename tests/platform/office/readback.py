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

    # The sheet given cell by cell, in both formats: values, number formats, bold, merges.
    GRADE = [["Pedido", None, "Cliente"], ["Nº Pedido", "Valor Total", "Entrega"],
             [1006, 910.875, dt.datetime(2026, 12, 19)], [None, "Produto", None], ["6 Pedidos", 1821.75, None]]
    GRADE_FORMATS = {(2, 0): "0", (2, 1): "#,##0.00", (2, 2): "dd/mm/yyyy", (4, 1): "#,##0.00"}
    BOLD = {(0, 0), (0, 2), (1, 0), (1, 1), (1, 2), (3, 1), (4, 0), (4, 1)}
    wb = openpyxl.load_workbook(folder / "grade.xlsx")
    ws = wb.worksheets[0]
    check("xlsx grade name", ws.title, "Grade")
    got = [[c.value for c in row] for row in ws.iter_rows(min_row=1, max_row=5, max_col=3)]
    check("xlsx grade cells", got, GRADE)
    for (r, c), fmt in GRADE_FORMATS.items():
        check(f"xlsx grade format ({r},{c})", ws.cell(row=r + 1, column=c + 1).number_format, fmt)
    for r in range(5):
        for c in range(3):
            if GRADE[r][c] is not None:
                check(f"xlsx grade bold ({r},{c})", bool(ws.cell(row=r + 1, column=c + 1).font.b), (r, c) in BOLD)
    check("xlsx grade merges", [str(m) for m in ws.merged_cells.ranges], ["A1:B1"])

    book = xlrd.open_workbook(str(folder / "grade.xls"), formatting_info=True)
    sh = book.sheet_by_index(0)
    check("xls grade sheet", (sh.name, sh.nrows, sh.ncols), ("Grade", 5, 3))
    for r in range(5):
        for c in range(3):
            want = GRADE[r][c]
            cell = sh.cell(r, c)
            if want is None:
                check(f"xls grade ({r},{c}) kind", cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK), True)
                continue
            if isinstance(want, dt.datetime):
                check(f"xls grade ({r},{c})", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode), want)
            else:
                check(f"xls grade ({r},{c})", cell.value, want)
            xf = book.xf_list[cell.xf_index]
            if (r, c) in GRADE_FORMATS:
                check(f"xls grade format ({r},{c})", book.format_map[xf.format_key].format_str, GRADE_FORMATS[(r, c)])
            check(f"xls grade bold ({r},{c})", book.font_list[xf.font_index].bold == 1, (r, c) in BOLD)
    check("xls grade merges", sh.merged_cells, [(0, 1, 0, 2)])

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
