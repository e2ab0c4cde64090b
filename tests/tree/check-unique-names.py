#!/usr/bin/env python3
"""Fails when one name stands for two things: two files of one name in different folders, or two
C and C++ types (class, struct, union, enum) of one name, nested ones included. A reader who
finds a name should find one file and one type, without asking which.

  check-unique-names.py ROOT          the files git tracks in the checkout ROOT, with the known
                                      exceptions below
  check-unique-names.py --tree DIR [--allow-type NAME] [--allow-file NAME]
                                      every file below DIR, with only the exceptions named (the
                                      planted test)

Fixtures, seed corpora and the names a tool fixes for every folder are aside, and so is a type
nested in another (its outer type is part of its name): the types counted are those defined at
namespace scope, which the house format writes at the start of a line. Exits 0 when no name is
used twice, 1 naming each clash and each exception that no longer clashes, 77 (skipped) when ROOT
is not a git checkout, as in the copy of the tree the mutation pass builds.
"""
import argparse
import collections
import os
import re
import sys

sys.dont_write_bytecode = True  # the folder stays as git has it
from tracked_files import tracked_files  # noqa: E402

# Trees of test data, whose names mirror what they stand in for.
FIXTURES = ("tests/fixtures/", "tests/layering/planted/", "tests/tree/planted/", "fuzz/corpus/",
            "tests/package/changelog/")
# File names that the build tool or the house convention gives to every folder that wants one.
EVERY_FOLDER = {"CMakeLists.txt", "README.md"}
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")

# Clashes known and allowed, each with its reason. One that no longer clashes fails the check,
# so that the list stays true.
TYPE_EXCEPTIONS = {}
FILE_EXCEPTIONS = {}

# A definition (not a declaration) at namespace scope: the keyword at the start of the line, the
# name, then a base list, a brace or the end of the line (the brace on the next).
# "enum class X : int {" counts; "class X;" and an indented (nested) "struct X {" do not.
DEFINITION = re.compile(
    r"^(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+([A-Za-z_]\w*)"
    r"(?:\s+final)?\s*(?::(?!:)|\{|$)")


def files_below(folder):
    found = []
    for here, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(here, name), folder).replace(os.sep, "/")
                  for name in names]
    return found


def file_clashes(paths):
    """Lower-cased file name -> the paths that carry it, where more than one folder does."""
    carriers = collections.defaultdict(list)
    for path in paths:
        name = path.rsplit("/", 1)[-1]
        if name not in EVERY_FOLDER:
            carriers[name.lower()].append(path)
    return {name: found for name, found in carriers.items() if len(found) > 1}


def type_clashes(root, paths):
    """Type name -> the files that define it, where more than one does."""
    definers = collections.defaultdict(set)
    for path in paths:
        if not path.endswith(SOURCES):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = DEFINITION.match(line)
                if match:
                    definers[match.group(1)].add(path)
    return {name: sorted(found) for name, found in definers.items() if len(found) > 1}


def report(kind, clashes, exceptions):
    """Prints the clashes that are no exception and the exceptions that are no clash."""
    problems = 0
    for name, found in sorted(clashes.items()):
        if name not in exceptions:
            print(f"{kind} used twice: {name}: {' '.join(found)}")
            problems += 1
    for name, reason in sorted(exceptions.items()):
        if name not in clashes:
            print(f"{kind} exception no longer needed: {name} ({reason}): remove it from the list")
            problems += 1
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", help="the checkout whose tracked files are checked")
    parser.add_argument("--tree", help="check every file below this folder instead")
    parser.add_argument("--allow-type", action="append", default=[], metavar="NAME",
                        help="with --tree: a type name that may clash")
    parser.add_argument("--allow-file", action="append", default=[], metavar="NAME",
                        help="with --tree: a file name (lower case) that may clash")
    options = parser.parse_args()
    if not options.tree and not options.root:
        parser.error("name a checkout or --tree")
    root = options.tree or options.root
    paths = files_below(root) if options.tree else tracked_files(root)
    paths = [path for path in paths if not path.startswith(FIXTURES)]

    if options.tree:
        types = {name: "allowed by --allow-type" for name in options.allow_type}
        files = {name: "allowed by --allow-file" for name in options.allow_file}
    else:
        types, files = TYPE_EXCEPTIONS, FILE_EXCEPTIONS
    problems = report("file name", file_clashes(paths), files)
    problems += report("type name", type_clashes(root, paths), types)
    if problems:
        print(f"{problems} name problem(s) among {len(paths)} files")
        return 1
    print(f"every name used once among {len(paths)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
