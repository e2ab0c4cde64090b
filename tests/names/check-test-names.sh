#!/usr/bin/env bash
# Test names a reader can scan: every line of the test list fits in 120 characters, and no
# parameterised case is named by its number (an INSTANTIATE_TEST_SUITE_P without a name
# generator) or by a dump of its value (GoogleTest's "# GetParam() = ...").
# Usage: tests/names/check-test-names.sh BUILD_DIR      lists the build's tests with ctest -N
#        tests/names/check-test-names.sh --listing FILE  checks a listing kept in FILE
set -uo pipefail
if [ "${1-}" = "--listing" ]; then
  listing=$(cat "$2") || exit 1
else
  listing=$(ctest --test-dir "$1" -N) || exit 1
fi

readonly widest=120
status=0
while IFS= read -r line; do
  name=${line#*: }
  if [ ${#line} -gt $widest ]; then
    echo "over $widest characters (${#line}): $line"
    status=1
  fi
  case "$name" in
    *GetParam*) echo "named by a dump of its value: $name"; status=1 ;;
  esac
  if [[ "$name" =~ /[0-9]+$ ]]; then
    echo "named by its number (give INSTANTIATE_TEST_SUITE_P a name generator): $name"
    status=1
  fi
done < <(grep -E '^ *Test +#[0-9]+: ' <<<"$listing")
[ $status -eq 0 ] && echo "test names: $(grep -cE '^ *Test +#' <<<"$listing") checked"
exit $status
