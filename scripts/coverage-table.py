#!/usr/bin/env python3
"""Prints the per-folder coverage table from two gcovr JSON reports of one run: all branches, and
the branches without exception edges. Usage: coverage-table.py ALL.json NO_THROW.json

gcovr leaves out the edges gcc marks as a call's exception edge. The branches gcc gives a
`catch (...)` clause are of the same kind but unmarked: the clause's type tests run only while an
exception is in flight, one edge into the handler and one on to the next clause or further up.
So the third column leaves them out too; whether a handler runs is still counted by its lines."""
import json
import re
import sys
from collections import defaultdict
from functools import lru_cache

CATCH_CLAUSE = re.compile(r"\bcatch\s*\(")

TOPS = ("src", "host", "checker", "tools")


def folders_of(path):
    """The folder rows a file counts in: its top folder, and its subfolder when it has one."""
    parts = path.split("/")
    rows = [parts[0] + "/"]
    if len(parts) > 2:
        rows.append("/".join(parts[:2]) + "/")
    return rows


@lru_cache(maxsize=None)
def catch_lines(path):
    """The numbers of the lines of a source file that open a catch clause."""
    try:
        with open(path, encoding="utf-8", errors="replace") as source:
            return {number for number, text in enumerate(source, 1) if CATCH_CLAUSE.search(text)}
    except OSError:
        return set()


def tally(report_path, without_catch_clauses=False):
    """{folder: [lines covered, lines, branches covered, branches]}"""
    totals = defaultdict(lambda: [0, 0, 0, 0])
    with open(report_path, encoding="utf-8") as report:
        files = json.load(report)["files"]
    for entry in files:
        path = entry["file"]
        if path.split("/")[0] not in TOPS:
            continue
        for line in entry["lines"]:
            if line.get("gcovr/noncode") or line.get("gcovr/excluded"):
                continue
            branches = line["branches"]
            if without_catch_clauses and line["line_number"] in catch_lines(path):
                branches = []
            for folder in folders_of(path):
                row = totals[folder]
                row[0] += line["count"] > 0
                row[1] += 1
                row[2] += sum(branch["count"] > 0 for branch in branches)
                row[3] += len(branches)
    return totals


def percent(covered, total):
    return f"{100.0 * covered / total:5.1f}% {covered:>5}/{total:<5}" if total else "    -" + " " * 13


def main(all_path, no_throw_path):
    every, no_throw = tally(all_path), tally(no_throw_path, without_catch_clauses=True)
    order = sorted(every, key=lambda f: (TOPS.index(f.split("/")[0]), f.count("/") > 1, f))
    print(f"{'folder':<20} {'lines':<20} {'branches':<20} {'branches, no exception edges':<20}")
    for folder in order:
        lines_covered, lines, branches_covered, branches = every[folder]
        plain = no_throw[folder]
        name = folder if folder.count("/") == 1 else "  " + folder
        print(f"{name:<20} {percent(lines_covered, lines):<20} "
              f"{percent(branches_covered, branches):<20} {percent(plain[2], plain[3]):<20}")


if __name__ == "__main__":
    main(*sys.argv[1:3])
