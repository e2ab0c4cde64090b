#!/usr/bin/env python3
"""The mutation pass: plants each fault of faults.py alone into a copy of the tree, builds the copy
and runs the default test suite on it. A fault the suite does not notice is a gap in the tests
(or, where its row says so, a change that no host and no caller can see).

  tests/mutation/mutation_pass.py                 every fault
  tests/mutation/mutation_pass.py ID...           only these faults
  tests/mutation/mutation_pass.py -j 4 --list     options: see --help

The copy and its build live in build-mutation/ (or --work DIR) and are kept between runs, so a run
rebuilds only what a fault touches. Each fault's original text must occur exactly once in its file;
a row whose text is not found (the code moved on) is reported STALE and counted neither as caught
nor as survived, and a fault whose copy does not build is reported as such, so the table is cheap
to keep up. Exit status: 0 when every fault applied was caught or is a known equivalent and no row
is stale.
"""

import argparse
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from faults import FAULTS  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
# The exit status of --check for stale rows: what CTest counts as a skipped test.
STALE_ROWS = 77


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("ids", nargs="*", help="run only the faults with these ids")
    parser.add_argument("-j", "--jobs", type=int, default=4, help="parallel build and test jobs")
    parser.add_argument("--work", type=Path, default=ROOT / "build-mutation",
                        help="where the copy of the tree and its build are kept")
    parser.add_argument("--timeout", type=int, default=120, help="seconds per test")
    parser.add_argument("--list", action="store_true", help="print the table and stop")
    parser.add_argument("--check", action="store_true",
                        help=f"only report the stale rows, without building anything (exit"
                        f" status {STALE_ROWS} when there are some)")
    return parser.parse_args()


def tree_files():
    """The files of the working tree as git sees them: tracked or new, not ignored."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=ROOT, check=True, capture_output=True).stdout
    return [name for name in listed.decode().split("\0") if name and (ROOT / name).is_file()]


def sync_copy(copy):
    """Makes `copy` hold exactly the tree's files. A file is written only when its content differs,
    and then with a fresh time stamp: an unchanged file keeps its objects, a changed one (also a
    mutant left behind by an interrupted run) is rebuilt."""
    wanted = set(tree_files())
    for name in wanted:
        source, target = ROOT / name, copy / name
        content = source.read_bytes()
        if target.is_file() and target.read_bytes() == content:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(content)
        shutil.copymode(source, target)
    for path in sorted(copy.rglob("*"), reverse=True):
        name = path.relative_to(copy).as_posix()
        if path.is_file() and name not in wanted:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()


def run(command, timeout=None):
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"") + (expired.stderr or b"")
        text = output.decode(errors="replace") if isinstance(output, bytes) else output
        return None, text + f"\n(timed out after {timeout} s)"


def configure(copy, build):
    if (build / "CMakeCache.txt").is_file():
        return
    # The default preset's build type; warnings stay warnings, so that a slip a compiler would
    # only warn about still reaches the tests.
    command = ["cmake", "-S", str(copy), "-B", str(build), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
               "-DAI_WARNINGS_AS_ERRORS=OFF"]
    if shutil.which("ninja"):
        command += ["-G", "Ninja"]
    code, output = run(command)
    if code != 0:
        sys.exit(f"configuring the copy failed:\n{output}")


def build_copy(build, jobs):
    return run(["cmake", "--build", str(build), "-j", str(jobs)], timeout=1800)


def failed_tests(output):
    """The names under ctest's "The following tests FAILED:" list."""
    names, listing = [], False
    for line in output.splitlines():
        if line.startswith("The following tests FAILED"):
            listing = True
        elif listing and " - " in line:
            name = line.split(" - ", 1)[1].rsplit(" (", 1)[0]
            names.append(name.split("  # GetParam", 1)[0].strip())
    return names


def test_copy(build, jobs, timeout):
    code, output = run(["ctest", "--test-dir", str(build), "-j", str(jobs), "--timeout",
                        str(timeout), "--no-tests=error"])
    return code == 0, failed_tests(output), output


def text_count(copy, fault):
    path = copy / fault.file
    return path.read_text().count(fault.original) if path.is_file() else 0


def describe_catch(names):
    shown = ", ".join(names[:2])
    more = f" and {len(names) - 2} more" if len(names) > 2 else ""
    return f"caught by {len(names)} test(s): {shown}{more}" if names else "caught"


def first_error(output):
    lines = output.strip().splitlines() or [""]
    return next((line for line in lines if "error" in line), lines[-1]).strip()


def plant(copy, build, fault, args):
    """Applies one fault, builds, tests, restores. Returns (verdict, detail)."""
    occurrences = text_count(copy, fault)
    if occurrences != 1:
        where = "not found" if occurrences == 0 else f"found {occurrences} times"
        return "STALE", f"original text {where}; it plants: {fault.plants}"
    path = copy / fault.file
    clean = path.read_text()
    path.write_text(clean.replace(fault.original, fault.replacement, 1))
    try:
        code, output = build_copy(build, args.jobs)
        if code != 0:
            return "NO BUILD", first_error(output)
        passed, names, _ = test_copy(build, args.jobs, args.timeout)
        if not passed:
            stale_mark = " (its row says equivalent: drop that)" if fault.equivalent else ""
            return "caught", describe_catch(names) + stale_mark
        if fault.equivalent:
            return "equivalent", fault.equivalent
        return "SURVIVED", fault.plants
    finally:
        # A fresh time stamp, so the next build recompiles what the fault touched.
        path.write_text(clean)


def select_faults(ids):
    known = {fault.id for fault in FAULTS}
    unknown = [name for name in ids if name not in known]
    if unknown:
        sys.exit("unknown fault ids: " + ", ".join(unknown))
    return [fault for fault in FAULTS if not ids or fault.id in ids]


def print_table(faults):
    for fault in faults:
        print(f"{fault.id:32} {fault.file:40} {fault.plants}")


def report_stale(faults):
    stale = [fault for fault in faults if text_count(ROOT, fault) != 1]
    for fault in stale:
        print(f"STALE {fault.id} ({fault.file}): original text found"
              f" {text_count(ROOT, fault)} times, not once; it plants: {fault.plants}")
    print(f"{len(faults) - len(stale)} of {len(faults)} rows apply")
    return STALE_ROWS if stale else 0


def summary(results, seconds):
    counts = {}
    for _, verdict, _ in results:
        counts[verdict] = counts.get(verdict, 0) + 1
    visible = counts.get("caught", 0) + counts.get("SURVIVED", 0)
    for heading, verdict in (("Survived", "SURVIVED"), ("Known equivalents (survive by design)",
                                                        "equivalent"),
                             ("Stale rows (update the original text)", "STALE"),
                             ("Faults that do not build (fix the replacement)", "NO BUILD")):
        rows = [(fault, detail) for fault, v, detail in results if v == verdict]
        if rows:
            print(f"\n{heading}:")
            for fault, detail in rows:
                print(f"  {fault.id} ({fault.file}): {detail}")
    # Equivalent faults change nothing a test could see, so they are not part of the score.
    print(f"\ncaught {counts.get('caught', 0)} of {visible}"
          f" ({counts.get('equivalent', 0)} more shown equivalent, {counts.get('STALE', 0)} stale,"
          f" {counts.get('NO BUILD', 0)} not building) in {seconds:.0f} s")
    return all(v in ("caught", "equivalent") for _, v, _ in results)


def main():
    args = parse_arguments()
    faults = select_faults(args.ids)
    if args.list:
        print_table(faults)
        return 0
    if args.check:
        return report_stale(faults)
    started = time.monotonic()
    copy, build = args.work / "tree", args.work / "build"
    copy.mkdir(parents=True, exist_ok=True)
    sync_copy(copy)
    configure(copy, build)
    print("building and testing the clean copy ...", flush=True)
    code, output = build_copy(build, args.jobs)
    if code != 0:
        sys.exit(f"the clean copy does not build:\n{output}")
    passed, names, output = test_copy(build, args.jobs, args.timeout)
    if not passed:
        sys.exit("the clean copy fails its suite, so no fault can be judged: " + ", ".join(names))

    results = []
    for number, fault in enumerate(faults, 1):
        began = time.monotonic()
        verdict, detail = plant(copy, build, fault, args)
        results.append((fault, verdict, detail))
        print(f"[{number:2}/{len(faults)}] {fault.id:32} {verdict:10} "
              f"{time.monotonic() - began:5.1f} s  {detail}", flush=True)
    # Leave the copy's build matching the clean tree.
    build_copy(build, args.jobs)
    return 0 if summary(results, time.monotonic() - started) else 1


if __name__ == "__main__":
    sys.exit(main())
