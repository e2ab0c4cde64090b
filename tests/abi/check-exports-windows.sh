#!/usr/bin/env bash
# Checks a built plug-in DLL with the MinGW objdump: its export table holds exactly one entry, the
# undecorated name IPCProcessMsg (a stdcall or C++ name would read _IPCProcessMsg@12 or _Z...),
# and it imports only DLLs that every Windows system has, so that it loads into any host without
# a compiler runtime beside it.
# Usage: check-exports-windows.sh OBJDUMP LIBRARY
set -euo pipefail
objdump=$1
library=$2
headers=$("$objdump" -p "$library")

# The lines after a table's title up to the next blank line.
table() { awk -v title="$1" 'index($0, title) == 1 { on = 1; next } on && /^[[:space:]]*$/ { exit } on'; }

names=$(table '[Ordinal/Name Pointer] Table' <<<"$headers" | sed -E 's/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+//')
addresses=$(table 'Export Address Table -- Ordinal Base' <<<"$headers" | grep -c . || true)
if [ "$names" != "IPCProcessMsg" ] || [ "$addresses" -ne 1 ]; then
  echo "expected IPCProcessMsg as the only export of $library; names:"
  echo "$names"
  echo "entries in the export address table: $addresses"
  exit 1
fi

imports=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers")
# The system DLLs a DLL linked -static may need: the kernel and the C runtime, old or universal.
foreign=$(grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' <<<"$imports" || true)
if [ -n "$foreign" ]; then
  echo "$library imports DLLs that are not part of Windows:"
  echo "$foreign"
  exit 1
fi
echo "ok: $library exports only IPCProcessMsg and imports only" $imports
