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

check_relro() {
  readelf -lW "$1" | grep -q GNU_RELRO || missing "$1" "no RELRO (link with -z relro)"
  readelf -dW "$1" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
    missing "$1" "no BIND_NOW, so RELRO is partial (link with -z now)"
}

check_stack_protector() {
  nm -D --undefined-only "$1" | awk '{print $2}' | grep -q '^__stack_chk_fail\(@\|$\)' ||
    missing "$1" "no stack protector (compile with -fstack-protector-strong)"
}

check_fortify() {
  if nm -D --undefined-only "$1" | awk '{print $2}' | sed 's/@.*//' |
    grep -Eqx '(printf|fprintf|vprintf|vfprintf)'; then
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
  if readelf -hW "$1" | grep -Eq 'Machine:.*(X86-64|80386)'; then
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
