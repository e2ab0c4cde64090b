#!/usr/bin/env bash
# Checks a built plug-in: IPCProcessMsg is the only symbol of ours in the dynamic symbol table,
# and no static constructor of ours runs when the library is loaded.
set -euo pipefail
library=$1
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort -u)
if [ "$exported" != "IPCProcessMsg" ]; then
  echo "expected IPCProcessMsg as the only exported symbol of $library, found:"
  echo "$exported"
  exit 1
fi
# The compilers name a translation unit's static-initialisation function _GLOBAL__sub_I_<file>.
# The symbol list is read whole first: under pipefail, `nm | grep -q` fails whenever grep stops
# at its first match while nm is still writing, which would hide exactly the finding.
symbols=$(nm "$library")
if grep -q '_GLOBAL__sub_I_' <<<"$symbols"; then
  echo "$library runs static constructors:"
  grep '_GLOBAL__sub_I_' <<<"$symbols"
  exit 1
fi
echo "ok: $library exports only IPCProcessMsg and has no static constructors"
