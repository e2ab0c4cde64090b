#!/usr/bin/env bash
# Checks that built or installed ELF files carry the hardening a distribution expects
# (cmake/AiHardening.cmake): check-hardening.sh FILE...
#   full RELRO      a GNU_RELRO segment, and BIND_NOW (FLAGS BIND_NOW or FLAGS_1 NOW)
#   stack protector __stack_chk_fail imported
#   fortify         no call of printf, fprintf, vprintf or vfprintf left unguarded, which GCC
#                   always turns into their __*_chk forms under -D_FORTIFY_SOURCE=2 (a file that
#                   calls none of them passes on its compile flags alone)
#   stack clash, CET  -fstack-clash-protection and -fcf-protection (x86) in the compile options
#                   that GCC records for each of our compilation units (DW_AT_producer)
# The last three are read from files GCC built: clang records no compile options and fortifies
# the printf family not at all (it lacks what glibc's wrappers need), which the check says.
# Each missing item is one line naming the file and the item; the exit status is 1 when any is.
set -euo pipefail
status=0
missing() {
  echo "$1: $2"
  status=1
}

# Each tool's whole output is read before it is searched: under pipefail, `tool | grep -q`
# fails at random when grep stops at its first match and the tool, still writing, dies of
# SIGPIPE (a large program's symbol list is long enough for that).
check_relro() {
  local segments dynamic
  segments=$(readelf -lW "$1")
  dynamic=$(readelf -dW "$1")
  grep -q GNU_RELRO <<<"$segments" || missing "$1" "no RELRO (link with -z relro)"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" ||
    missing "$1" "no BIND_NOW, so RELRO is partial (link with -z now)"
}

# The names of the dynamic symbols the file imports, without their versions.
imported_names() {
  nm -D --undefined-only "$1" | awk '{print $2}' | sed 's/@.*//'
}

check_stack_protector() {
  local imported
  imported=$(imported_names "$1")
  grep -qx '__stack_chk_fail' <<<"$imported" ||
    missing "$1" "no stack protector (compile with -fstack-protector-strong)"
}

check_fortify() {
  local imported
  imported=$(imported_names "$1")
  if grep -Eqx '(printf|fprintf|vprintf|vfprintf)' <<<"$imported"; then
    missing "$1" "calls printf-family functions unfortified (compile with -D_FORTIFY_SOURCE=2 and optimisation)"
  fi
}

# Whether every producer line's last option matching $2 is other than $3 (the later of two
# options wins, as in -fcf-protection=full ... -fcf-protection=none).
every_last_is_not() {
  local line last
  while IFS= read -r line; do
    last=$(grep -Eo -- "$1" <<<"$line" | tail -n 1)
    [ -n "$last" ] && [ "$last" != "$2" ] || return 1
  done <<<"$3"
}

# The options GCC recorded for each of our compilation units; empty for a clang build.
producers_of() {
  readelf --debug-dump=info "$1" 2>/dev/null | grep 'DW_AT_producer' | grep 'GNU C' || true
}

check_gcc_options() {
  local producers
  producers=$(producers_of "$1")
  if [ -z "$producers" ]; then
    echo "$1: note: no GCC compile options recorded (a clang build, or no debug info):" \
      "fortify, stack-clash and CET protection not read"
    return
  fi
  check_fortify "$1"
  every_last_is_not '-f(no-)?stack-clash-protection' -fno-stack-clash-protection "$producers" ||
    missing "$1" "compiled without -fstack-clash-protection"
  local header
  header=$(readelf -hW "$1")
  if grep -Eq 'Machine:.*(X86-64|80386)' <<<"$header"; then
    every_last_is_not '-fcf-protection(=[a-z]+)?' -fcf-protection=none "$producers" ||
      missing "$1" "compiled without -fcf-protection (CET)"
  fi
}

for file in "$@"; do
  check_relro "$file"
  check_stack_protector "$file"
  check_gcc_options "$file"
done
[ "$status" -ne 0 ] || echo "ok: $* hardened"
exit "$status"
