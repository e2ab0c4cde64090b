#!/usr/bin/env bash
# Checks the shared host plan library as the loader sees it: its SONAME is
# libai_host_plan.so.<ABI major>, and it exports exactly the functions that ai/host_plan.h
# declares, each in the version node AI_HOST_PLAN_<ABI major>, and nothing else.
# Usage: check-host-plan-exports.sh LIBRARY HEADER ABI_MAJOR
set -euo pipefail
library=$1
header=$2
major=$3
status=0
soname=$(readelf -dW "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
if [ "$soname" != "libai_host_plan.so.$major" ]; then
  echo "$library: SONAME '$soname', expected libai_host_plan.so.$major"
  status=1
fi
declared=$(grep -Eo 'ai_host_plan_[a-z_]+\(' "$header" | tr -d '(' | sort -u)
exported=$(nm -D --defined-only "$library" | awk '$3 != "AI_HOST_PLAN_'"$major"'" {print $3}' | sort -u)
expected=$(sed "s/\$/@@AI_HOST_PLAN_$major/" <<<"$declared")
if [ "$exported" != "$expected" ]; then
  echo "$library: exports differ from the functions of $header in AI_HOST_PLAN_$major:"
  diff <(echo "$expected") <(echo "$exported") | grep '^[<>]' | sed 's/^</  missing:/; s/^>/  extra:  /'
  status=1
fi
[ "$status" -ne 0 ] || echo "ok: $library exports the $(wc -l <<<"$declared") functions of $header in AI_HOST_PLAN_$major"
exit "$status"
