#!/usr/bin/env python3
"""Fails when git tracks a build output or a cache: what a build, a test run or an editor makes
is never committed, however it slipped past .gitignore (a forced add, a folder renamed).

  check-no-artefacts.py ROOT              the files git tracks in the checkout ROOT
  check-no-artefacts.py --list FILE       the paths listed in FILE, one a line, # for a comment

Exits 0 when none is an artefact, 1 naming each one that is, 77 (skipped) when ROOT is not a git
checkout, as in the copy of the tree that the mutation pass builds.
"""
import argparse
import fnmatch
import sys

sys.dont_write_bytecode = True  # the folder stays as git has it
from tracked_files import tracked_files  # noqa: E402

# A path is an artefact when one of its folders has one of these names...
ARTEFACT_FOLDERS = {"__pycache__", "CMakeFiles", ".cache", "node_modules"}
# ...when its top folder is a build tree (the presets' build/ and build-<preset>/)...
BUILD_TREES = ["build", "build-*"]
# ...or when its file name is one of these.
ARTEFACT_FILES = [
    "*.pyc", "*.pyo",                                         # Python's caches
    "*.o", "*.obj", "*.a", "*.lib", "*.so", "*.so.[0-9]*",    # objects and libraries
    "*.dll", "*.dylib", "*.exe", "*.pdb",
    "*.gcda", "*.gcno", "*.profraw", "*.profdata",            # coverage and profiles
    "CMakeCache.txt", "cmake_install.cmake", "CTestTestfile.cmake", "compile_commands.json",
    "build.ninja", ".ninja_*", "install_manifest.txt",
]


def why_artefact(path):
    """The reason PATH is an artefact, or None."""
    parts = path.split("/")
    if len(parts) > 1 and any(fnmatch.fnmatchcase(parts[0], tree) for tree in BUILD_TREES):
        return f"in the build tree {parts[0]}/"
    folder = next((part for part in parts[:-1] if part in ARTEFACT_FOLDERS), None)
    if folder:
        return f"in a {folder}/ folder"
    name = next((pattern for pattern in ARTEFACT_FILES if fnmatch.fnmatchcase(parts[-1], pattern)),
                None)
    return f"a {name} file" if name else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", help="the checkout whose tracked files are checked")
    parser.add_argument("--list", help="a file listing the paths to check, one a line")
    options = parser.parse_args()
    if options.list:
        with open(options.list, encoding="utf-8") as listing:
            paths = [line.strip() for line in listing if line.strip() and line[0] != "#"]
    elif options.root:
        paths = tracked_files(options.root)
    else:
        parser.error("name a checkout or --list")

    found = [(path, why_artefact(path)) for path in paths]
    found = [(path, why) for path, why in found if why]
    for path, why in found:
        print(f"tracked artefact: {path} ({why}): remove it with git rm --cached, and ignore it")
    if found:
        print(f"{len(found)} tracked artefact(s) among {len(paths)} files")
        return 1
    print(f"no artefact among {len(paths)} tracked files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
