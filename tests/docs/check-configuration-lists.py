#!/usr/bin/env python3
"""Where README.md and docs/*.md list the configurations, they list the ones the build ships
(cmake/AiConfigurations.cmake), so that a new configuration cannot be left out of a document:
- a run of three or more configuration names ("`a`, `b` and `c`", "a b c") names every shipped
  configuration and nothing else;
- a table whose first column starts with configuration names has a row for every shipped one;
- "three configurations" and the like count them right (the test suite's "configurations of its
  own" are not shipped ones).
Usage: check-configuration-lists.py SOURCE_DIR SHIPPED,NAMES,... ALL,DECLARED,NAMES,..."""
import pathlib
import re
import sys

NUMBER_WORDS = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def runs_of_names(line, known):
    name = "`?(?:" + "|".join(re.escape(n) for n in sorted(known, key=len, reverse=True)) + ")`?"
    separator = r"(?:,\s*|\s+|,?\s+(?:and|or)\s+)"
    for match in re.finditer(rf"(?<![\w-]){name}(?:{separator}{name})+(?![\w-])", line):
        yield [n.strip("`") for n in re.findall(name, match.group(0))]


def first_cell_names(line, known):
    """The configuration names in the first cell of a table row, when it starts with one."""
    cell = line.split("|")[1] if line.startswith("|") else ""
    names = re.findall(r"`([\w-]+)`", cell)
    starts_with_one = re.match(r"\s*`", cell) and names and names[0] in known
    return [n for n in names if n in known] if starts_with_one else []


def check(document, shipped, known):
    problems = []
    lines = document.read_text(encoding="utf-8").splitlines()
    table_names, table_start = set(), None
    for number, line in enumerate(lines + [""], start=1):
        for run in runs_of_names(line, known):
            if len(run) >= 3 and sorted(run) != sorted(shipped):
                problems.append((number, f"lists {' '.join(run)}"))
        in_table = line.startswith("|")
        names = first_cell_names(line, known) if in_table else []
        if names:
            table_names.update(names)
            table_start = table_start or number
        if not in_table and table_names:
            if sorted(table_names) != sorted(shipped):
                problems.append((table_start, f"has a table of {' '.join(sorted(table_names))}"))
            table_names, table_start = set(), None
        for word in re.findall(r"\b(\w+) (?:build |shipped )?configurations\b(?! of its own)", line):
            if word.lower() in NUMBER_WORDS and NUMBER_WORDS.index(word.lower()) != len(shipped):
                problems.append((number, f"says '{word} configurations'"))
    return problems


def main(source_dir, shipped_text, known_text):
    shipped, known = shipped_text.split(","), set(known_text.split(","))
    root = pathlib.Path(source_dir)
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    failed = False
    for document in documents:
        for number, problem in check(document, shipped, known):
            print(f"{document.relative_to(root)}:{number}: {problem}; the build ships "
                  f"{', '.join(shipped)}")
            failed = True
    if not failed:
        print(f"configuration lists: {len(documents)} documents agree with {', '.join(shipped)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
