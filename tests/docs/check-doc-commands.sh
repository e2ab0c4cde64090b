#!/usr/bin/env bash
# Every command that README.md and docs/*.md show in a ```sh block is run, so that none rots:
# either by this test itself, or by CI (.ci/run and the scripts and tests it runs).
# Usage: tests/docs/check-doc-commands.sh SOURCE_DIR BUILD_DIR
#
# For each command line of an sh block (a trailing "\" joins the next line; "&&" separates
# commands; "# ..." after a command is a comment):
# - A command that starts with a program of build/bin/ (ai-host, the example hosts; after any
#   NAME=value settings) is run here, from SOURCE_DIR, with build/
#   meaning BUILD_DIR. It must exit 0, or N when its comment says "exits N".
# - Any other command must appear, as written, in .ci/run, scripts/ or a test script under
#   tests/ (text search, blanks collapsed), or be on the allow-list below, with its reason.
# - Placeholders are replaced before either: my-config by turn-once, path/to/libAI.so by
#   build/turn-once/libAI.so.
# A command that is none of these fails the test, naming the document and the line.
set -uo pipefail
source_dir=$1
build_dir=$(cd "$2" && pwd)
cd "$source_dir" || exit 1

# Commands that CI runs under another spelling, or that need root, an install or hours. Each is
# one exact command line (after placeholders), then its reason. Keep it short.
allowed=(
  "cmake --install build --prefix /opt/ai"
  "writes outside the tree; the install.consumer test installs into a fresh prefix and moves it"
  "cmake --install build-install --prefix /opt/ai"
  "writes outside the tree; .ci/run builds build-install/, install.consumer installs a build"
  "cmake --workflow --preset asan"
  ".ci/run runs the asan configure, build and test steps one by one"
  "cmake --workflow --preset i386"
  "scripts/test-ports runs the i386 configure, build and test steps one by one"
  "scripts/test-ports win32"
  ".ci/run runs scripts/test-ports for all four ports"
  "cmake --preset default -DAI_CONFIGURATION=turn-once"
  "would reconfigure the build tree this suite runs in"
  "mkdir -p corpus"
  "the first half of the hours-long fuzzing run beside it"
  "build-fuzz/fuzz/fuzz-entry-lstest-once corpus fuzz/corpus/entry -dict=fuzz/dict/skill-text.dict -max_total_time=14400 -jobs=8 -workers=8"
  "runs for hours; ctest --preset fuzz runs the same target from the same corpus for 20 s"
  "cmake -S /opt/ai/share/ai/examples/hosts -B hosts -DCMAKE_PREFIX_PATH=/opt/ai"
  "install.consumer builds the installed example hosts this way against a moved prefix"
  "cmake --build hosts"
  "install.consumer builds the installed example hosts this way against a moved prefix"
  "hosts/minimal /opt/ai/lib/ai/turn-once/libAI.so"
  "install.consumer runs the installed example hosts on the moved plug-in"
  "pkg-config --cflags ai"
  "install.consumer checks the installed ai.pc against a moved prefix"
  "pkg-config --variable=plugindir ai"
  "install.consumer checks the installed ai.pc against a moved prefix"
  "sudo apt install ./build/packages/*.deb"
  "installs onto the system; scripts/package installs the same packages into a clean root"
  "scripts/package build-win64"
  "scripts/test-ports runs scripts/package for each Windows port it built"
  "cc -std=c99 -Wall -Wextra -pedantic -Werror /opt/ai/share/ai/examples/hosts/minimal.c \$(pkg-config --cflags --libs ai-host-plan) -ldl -Wl,-rpath,\$(pkg-config --variable=libdir ai-host-plan) -o minimal"
  "install.consumer compiles minimal.c with these pkg-config flags against a moved prefix"
)

documents=(README.md docs/*.md)
corpus=$(cat .ci/run scripts/* $(find tests -path tests/docs -prune -o \
  \( -name '*.sh' -o -name '*.cmake' -o -name CMakeLists.txt \) -print) | tr -s ' \t' '  ')

# Prints "DOCUMENT<TAB>LINE<TAB>COMMAND LINE" for every command line of every sh block.
command_lines() {
  awk -v OFS='\t' '
    /^[[:space:]]*```sh[[:space:]]*$/ { inside = 1; next }
    /^[[:space:]]*```/ { inside = 0; next }
    !inside { next }
    joined != "" { joined = joined " " $0 } joined == "" { joined = $0; start = FNR }
    /\\$/ { sub(/[[:space:]]*\\$/, "", joined); next }
    { print FILENAME, start, joined; joined = "" }
  ' "${documents[@]}"
}

failures=0
used_allowances=" "
fail() {
  echo "$1:$2: $3" >&2
  failures=$((failures + 1))
}

# valgrind cannot run a program built with sanitizers, so --memcheck is refused there by design.
sanitized=false
if grep -qE '^AI_SANITIZE:[A-Z]*=.+' "$build_dir/CMakeCache.txt" 2>/dev/null; then sanitized=true; fi

run_here() {  # DOCUMENT LINE COMMAND EXPECTED_STATUS
  if $sanitized && [[ $3 == *--memcheck* ]]; then
    echo "not run in a sanitizer build, which valgrind cannot run: $3"
    return
  fi
  local command=${3//build\//\"\$build_dir\"/} output status
  output=$(eval "timeout 120 env $command" 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne "$4" ]; then
    fail "$1" "$2" "'$3' exited $status, the document says $4:"
    printf '%s\n' "$output" | tail -n 20 >&2
  else
    echo "ran: $3 (exit $status)"
  fi
}

check_command() {  # DOCUMENT LINE COMMAND EXPECTED_STATUS
  local command=$3 i
  command=${command//path\/to\/libAI.so/build/turn-once/libAI.so}
  command=${command//my-config/turn-once}
  command=$(printf '%s' "$command" | tr -s ' \t' '  ' | sed 's/^ //; s/ $//')
  # A command may set environment variables for the run (NAME=value build/bin/ai-host ...).
  if [[ $command =~ ^([A-Za-z_][A-Za-z0-9_]*=[^[:space:]]*[[:space:]])*build/bin/[A-Za-z_-]+ ]]; then
    run_here "$1" "$2" "$command" "$4"
    return
  fi
  for ((i = 0; i < ${#allowed[@]}; i += 2)); do
    if [ "$command" = "${allowed[i]}" ]; then
      echo "allowed: $command (${allowed[i + 1]})"
      used_allowances+="$i "
      return
    fi
  done
  if grep -qF -- "$command" <<<"$corpus"; then
    echo "run by CI: $command"
    return
  fi
  fail "$1" "$2" "'$command' is neither run by this test nor found in .ci/run, scripts/ or the \
test scripts under tests/; see \"Rules for documents\" in docs/contributing.md"
}

count=0
while IFS=$'\t' read -r document line text; do
  text=${text#"${text%%[![:space:]]*}"}
  [ -z "$text" ] || [[ $text == \#* ]] && continue
  expected=0
  if [[ $text =~ [[:space:]]#.*exits[[:space:]]([0-9]+) ]]; then expected=${BASH_REMATCH[1]}; fi
  text=$(sed -E 's/[[:space:]]+#.*$//' <<<"$text")
  while [ -n "$text" ]; do
    part=${text%%&&*}
    [ "$part" = "$text" ] && text="" || text=${text#*&&}
    check_command "$document" "$line" "$part" "$expected"
    count=$((count + 1))
  done
done < <(command_lines)

for ((i = 0; i < ${#allowed[@]}; i += 2)); do
  if [[ $used_allowances != *" $i "* ]]; then
    fail tests/docs/check-doc-commands.sh 1 \
      "the allowed command '${allowed[i]}' is in no document; remove it"
  fi
done

if [ "$count" -eq 0 ]; then fail README.md 1 "no command found in any sh block"; fi
if [ "$failures" -gt 0 ]; then
  echo "$failures of the $count document commands are not covered" >&2
  exit 1
fi
echo "all $count document commands are covered"
