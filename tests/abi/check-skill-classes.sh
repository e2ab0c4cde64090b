#!/usr/bin/env bash
# Checks which skill classes a built plug-in contains, by the demangled names in its full symbol
# table: check-skill-classes.sh LIBRARY PRESENT_CLASS... [-- ABSENT_CLASS...]
# $NM names the nm to use (the target's, for a cross build); nm by default.
set -euo pipefail
library=$1
shift
symbols=$("${NM:-nm}" -C "$library")
expect_present=1
status=0
for class in "$@"; do
  if [ "$class" = "--" ]; then
    expect_present=0
    continue
  fi
  if grep -q "ai::${class}\b" <<<"$symbols"; then found=1; else found=0; fi
  if [ "$found" != "$expect_present" ]; then
    if [ "$expect_present" = 1 ]; then
      echo "$library lacks the class $class"
    else
      echo "$library contains the class $class:"
      grep "ai::${class}\b" <<<"$symbols" | head -5
    fi
    status=1
  fi
done
[ "$status" = 0 ] && echo "ok: $library holds exactly the expected skill classes"
exit "$status"
