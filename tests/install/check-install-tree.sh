#!/usr/bin/env bash
# The install tree the documents show is the one `cmake --install` makes: the table of
# docs/package.md ("What is installed", its first column) and the tree of docs/host-guide.md
# (the block after its `cmake --install` command) each name, as paths or patterns, exactly the
# installed files: every pattern matches an installed file, and every installed file matches a
# pattern. A pattern may end in `/` (everything below), hold `*` (within one name) or
# `<configuration>` (each configuration the installed ai.pc lists).
# Usage: check-install-tree.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$3
rm -rf "$work"
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -not -type d | sed 's|^\./||' | sort)
configurations=$(sed -n 's/^configurations=//p' "$work/prefix/lib/pkgconfig/ai.pc")
alternation=$(echo "$configurations" | tr -s ' ' '|')

package_table() {
  sed -n '/^## What is installed/,/^## /p' "$source_dir/docs/package.md" | grep '^| `' \
    | cut -d'|' -f2 | grep -o '`[^`]*`' | tr -d '`'
}
host_guide_tree() {
  # The block after the one that holds the command: past the second fence that follows it.
  awk '/^cmake --install [^ ]+ --prefix \/opt\/ai/ { seen = 1 }
       seen && /^```/ { fences++; next }
       fences == 2 { print }' "$source_dir/docs/host-guide.md" \
    | grep '^/opt/ai/' | awk '{print $1}' | sed 's|^/opt/ai/||'
}

as_regex() {
  local pattern=$1 regex
  regex=$(printf '%s' "$pattern" | sed 's/[.+?^$|()]/\\&/g; s/\*/[^\/]*/g')
  regex=${regex//<configuration>/($alternation)}
  case $pattern in */) echo "^$regex" ;; *) echo "^$regex\$" ;; esac
}

failures=0
compare() {  # NAME PATTERN...
  local name=$1 pattern file covered
  shift
  [ $# -gt 0 ] || { echo "$name shows no install tree" >&2; failures=$((failures + 1)); return; }
  for pattern in "$@"; do
    grep -qE "$(as_regex "$pattern")" <<<"$installed" \
      || { echo "$name shows $pattern, which cmake --install does not install" >&2; failures=$((failures + 1)); }
  done
  while read -r file; do
    covered=false
    for pattern in "$@"; do
      if grep -qE "$(as_regex "$pattern")" <<<"$file"; then covered=true; break; fi
    done
    $covered || { echo "$name does not show $file, which cmake --install installs" >&2; failures=$((failures + 1)); }
  done <<<"$installed"
}

mapfile -t table < <(package_table)
compare docs/package.md "${table[@]}"
mapfile -t tree < <(host_guide_tree)
compare docs/host-guide.md "${tree[@]}"
[ "$failures" -eq 0 ] || exit 1
echo "the documents' install trees match cmake --install ($(wc -l <<<"$installed") files)"
