#!/usr/bin/env bash
# The Debian packages as a host author gets them (scripts/package runs this after lintian):
#   1. apt resolves every package's dependencies on this system (a simulated `apt install`);
#   2. dpkg installs them into a clean root, whose package database holds the system packages
#      they depend on as this system has them, so that every dependency is checked, not forced;
#   3. the example hosts are built against the installed SDK with CMake (find_package) and
#      minimal.c with pkg-config alone, and run on an installed plug-in;
#   4. the installed ai-host validates every installed configuration that ai.pc lists, and plays
#      host-check's scenario with the installed host-check;
#   5. removing the packages leaves nothing of theirs in the root.
# Usage: tests/package/install-debian-packages.sh BUILD   (the packages are in BUILD/packages)
set -euo pipefail
build=$(cd "$1" && pwd)
packages=("$build"/packages/*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

echo "== apt: the packages' dependencies resolve here"
apt-get install --simulate --no-install-recommends "${packages[@]}" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log" >&2; exit 1; }

echo "== dpkg: installed into a clean root"
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
names=()
for package in "${packages[@]}"; do names+=("$(dpkg-deb --field "$package" Package)"); done
# The packages' dependencies on the system come into the root's database as this system has them
# installed (their files stay outside the root), so dpkg checks each one, none forced.
arch=$(dpkg --print-architecture)
touch "$admin/status"
for dependency in $(dpkg-deb --field "${packages[@]}" Depends | sed 's/^Depends: *//; s/([^)]*)//g' \
                    | tr ',|' '\n' | tr -d ' ' | sort -u); do
  [[ " ${names[*]} " == *" $dependency "* ]] && continue
  { dpkg-query --status "$dependency:$arch" 2>/dev/null || dpkg-query --status "$dependency"; echo; } \
    >>"$admin/status"
  for name in "$dependency" "$dependency:$arch"; do
    touch "$admin/info/$name.list" "$admin/info/$name.md5sums"
  done
done
# --force-script-chrootless: the root has no shell to run a maintainer script in; the packages
# have none (the runtime library's ldconfig is a trigger), which dpkg --audit confirms below.
dpkg --root="$root" --force-script-chrootless --install "${packages[@]}" >"$work/dpkg.log" 2>&1 \
  || { cat "$work/dpkg.log" >&2; exit 1; }
audit=$(dpkg --root="$root" --audit)
[ -z "$audit" ] || { echo "$audit" >&2; exit 1; }
for package in "${packages[@]}"; do
  control=$(dpkg-deb --ctrl-tarfile "$package" | tar -t)
  if grep -qE '(pre|post)(inst|rm)$' <<<"$control"; then
    echo "$package has a maintainer script" >&2
    exit 1
  fi
done
usr=$root/usr

echo "== the example hosts, with CMake, against the installed SDK"
cmake -S "$usr/share/ai/examples/hosts" -B "$work/hosts" -DCMAKE_PREFIX_PATH="$usr" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/hosts" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
export PKG_CONFIG_PATH=$usr/lib/pkgconfig
read -r -a configurations <<<"$(pkg-config --variable=configurations ai)"
[ ${#configurations[@]} -gt 0 ] || { echo "ai.pc lists no configuration" >&2; exit 1; }
# Each output goes to a file before it is searched: grep -q ends at the first match, and a
# program writing into a closed pipe fails.
for host in minimal cpp_host; do
  "$work/hosts/$host" "$usr/lib/ai/${configurations[0]}/libAI.so" >"$work/out"
  grep -q '^final plan: ' "$work/out"
done

echo "== minimal.c with pkg-config alone"
read -r -a host_plan_flags <<<"$(pkg-config --cflags --libs ai-host-plan)"
cc -std=c99 -Wall -Wextra -pedantic -Werror "$usr/share/ai/examples/hosts/minimal.c" \
  "${host_plan_flags[@]}" -ldl \
  -Wl,-rpath,"$(pkg-config --variable=libdir ai-host-plan)" -o "$work/minimal"
"$work/minimal" "$(pkg-config --variable=plugindir ai)/${configurations[0]}/libAI.so" >"$work/out"
grep -q '^final plan: ' "$work/out"

echo "== the installed ai-host on every installed configuration, and host-check"
for configuration in "${configurations[@]}"; do
  "$usr/bin/ai-host" validate "$configuration" >"$work/validate.log" 2>&1 \
    || { cat "$work/validate.log" >&2; exit 1; }
  echo "ai-host validate $configuration: $(tail -n 1 "$work/validate.log")"
done
[ "$(pkg-config --variable=tools ai)" = host-check ]
"$usr/bin/ai-host" run "$usr/share/ai/examples/host-check.toml" >"$work/out"
grep -q 'log: host-check: complete: [0-9]* checks, [0-9]* PASS, 0 FAIL' "$work/out"
zcat "$usr/share/man/man1/ai-host.1.gz" >"$work/out"
grep -q '^\.SH "COMMAND VALIDATE"' "$work/out"

echo "== removed, nothing of theirs left"
dpkg --root="$root" --force-script-chrootless --purge "${names[@]}" >/dev/null
left=$(find "$root" -path "$admin" -prune -o -not -type d -print | head)
[ -z "$left" ] || { echo "left after removal: $left" >&2; exit 1; }
echo "packages: installed, used and removed"
