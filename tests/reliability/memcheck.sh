#!/usr/bin/env bash
# Runs the unit and ABI suites of a build under valgrind's memcheck: a second opinion next to the
# sanitizers, on code built without them (the sanitizer builds change the code paths they check).
# The example hosts (build/bin/minimal, cpp_host) run under it too, once per built configuration,
# with the host-plan library they link: a host that follows them leaks nothing.
# Usage: tests/reliability/memcheck.sh [build-dir]   (default: build)
#
# The injection loops (ai_reliability_tests) are left out: they load a fresh copy of a plug-in for
# every allocation point, which under valgrind takes minutes; they run under the sanitizers.
set -euo pipefail
build="${1:-build}"
suites=(ai_unit_tests ai_world_unit_tests ai_turn_once_registry_tests ai_host_tests ai_abi_tests
  ai_host_check_tests)
# Built only where ai-host is (see AI_HOST_TOOL in host/CMakeLists.txt).
optional_suites=(ai_host_tool_tests)

# The test binaries bring their own operator new and realloc (the fault injector). By default
# valgrind replaces allocation functions in the executable too, which would bypass the injector;
# nouserintercepts leaves them in place, and valgrind still sees every block they get from the
# C library.
valgrind_options=(--quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect
  --errors-for-leak-kinds=definite,indirect --soname-synonyms=somalloc=nouserintercepts
  "--suppressions=$(dirname "$0")/valgrind.supp")

for suite in "${optional_suites[@]}"; do
  [ -x "$build/tests/$suite" ] && suites+=("$suite")
done

# The suites run side by side (valgrind runs each on one core); their reports are shown in order.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for suite in "${suites[@]}"; do
  binary="$build/tests/$suite"
  if [ ! -x "$binary" ]; then
    pids+=("")
    continue
  fi
  valgrind "${valgrind_options[@]}" "$binary" --gtest_brief=1 >"$logs/$suite" 2>&1 &
  pids+=("$!")
done

status=0
ran=0
for i in "${!suites[@]}"; do
  suite=${suites[i]}
  if [ -z "${pids[i]}" ]; then
    echo "memcheck: $build/tests/$suite is missing" >&2
    status=1
    continue
  fi
  echo "-- memcheck $suite"
  if wait "${pids[i]}"; then
    cat "$logs/$suite"
    ran=$((ran + 1))
  else
    cat "$logs/$suite"
    echo "memcheck: $suite failed" >&2
    status=1
  fi
done
examples=0
for example in minimal cpp_host; do
  for plugin in "$build"/*/libAI.so; do
    [ -x "$build/bin/$example" ] && [ -f "$plugin" ] || continue
    examples=$((examples + 1))
    if ! valgrind "${valgrind_options[@]}" "$build/bin/$example" "$plugin" >/dev/null; then
      echo "memcheck: $example on $plugin failed" >&2
      status=1
    fi
  done
done
echo "memcheck: $ran of ${#suites[@]} suites clean; $examples example host runs"
exit "$status"
