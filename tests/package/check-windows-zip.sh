#!/usr/bin/env bash
# The Windows zip as a host author on Windows gets it (scripts/package runs this for a port's
# build): unpacked into a fresh folder, it holds what docs/package.md lists for Windows, and
# examples/hosts/minimal.c, built against it with the port's MinGW-w64 compiler (once by hand,
# with the zip's header and import library, once with CMake and the zip's CMake package), runs
# under Wine on every configuration of the zip with the zip's ai_host_plan.dll beside it; the
# zip's ai-host.exe, where one was built, runs the kick-off example and the first checks on each
# configuration, found by its name from bin/ as a user's would be.
# Usage: tests/package/check-windows-zip.sh BUILD   (the zip is in BUILD/packages)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
wine=$source_dir/cmake/toolchains/run-under-wine
zips=("$build"/packages/*.zip)
[ ${#zips[@]} -eq 1 ] || { echo "expected one zip in $build/packages" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unzip -q "${zips[0]}" -d "$work/unpacked"
tree=$(echo "$work"/unpacked/*)
for file in include/ai/ipc.h include/ai/host_plan.h bin/ai_host_plan.dll lib/libai_host_plan.dll.a \
            lib/cmake/AI/AIConfig.cmake lib/ai/host-check/AI.dll share/doc/ai/LICENSE \
            share/doc/ai/host-guide.md share/ai/examples/hosts/minimal.c; do
  [ -f "$tree/$file" ] || { echo "the zip lacks $file" >&2; exit 1; }
done
if [ -f "$build/bin/ai-host.exe" ]; then
  [ -f "$tree/bin/ai-host.exe" ] || { echo "ai-host.exe was built but is not in the zip" >&2; exit 1; }
fi
configurations=$(sed -n 's/^configurations=//p' "$tree/lib/pkgconfig/ai.pc")
[ -n "$configurations" ] || { echo "the zip's ai.pc lists no configuration" >&2; exit 1; }

# The port's compilers: the C compiler as the build found it, the toolchain file for CMake.
cc=$(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCCompiler.cmake)
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")

echo "== minimal.c against the zip, by hand"
mkdir -p "$work/by-hand"
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror -static-libgcc -I"$tree/include" \
  "$tree/share/ai/examples/hosts/minimal.c" "$tree/lib/libai_host_plan.dll.a" \
  -o "$work/by-hand/minimal.exe"
cp "$tree/bin/ai_host_plan.dll" "$work/by-hand/"

echo "== minimal.c against the zip, with CMake"
cmake -S "$tree/share/ai/examples/hosts" -B "$work/cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DAI_DIR="$tree/lib/cmake/AI" -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 \
  || { cat "$work/cmake.log" >&2; exit 1; }
cmake --build "$work/cmake" --target minimal >"$work/build.log" 2>&1 \
  || { cat "$work/build.log" >&2; exit 1; }
cp "$tree/bin/ai_host_plan.dll" "$work/cmake/"

echo "== run under Wine"
for program in "$work/by-hand/minimal.exe" "$work/cmake/minimal.exe"; do
  for configuration in $configurations; do
    "$wine" "$program" "$tree/lib/ai/$configuration/AI.dll" >"$work/run.log" 2>&1 \
      || { cat "$work/run.log" >&2; exit 1; }
    grep -q '^final plan: ' "$work/run.log" \
      || { echo "no final plan from $program on $configuration:" >&2; cat "$work/run.log" >&2; exit 1; }
  done
done
if [ -f "$tree/bin/ai-host.exe" ]; then
  echo "== the zip's ai-host.exe finds its configurations by name, runs and validates them"
  for configuration in $configurations; do
    "$wine" "$tree/bin/ai-host.exe" run "$tree/share/ai/examples/kickoff.toml" \
      --plugin "$configuration" >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; exit 1; }
    grep -q '^summary: ' "$work/run.log" \
      || { echo "ai-host.exe run on $configuration ended early:" >&2; cat "$work/run.log" >&2; exit 1; }
    "$wine" "$tree/bin/ai-host.exe" validate "$configuration" --include 'init-*' \
      --include 'plan-*' >"$work/validate.log" 2>&1 \
      || { cat "$work/validate.log" >&2; exit 1; }
  done
fi
echo "the zip: minimal.c built against it runs on $(wc -w <<<"$configurations") configurations"
