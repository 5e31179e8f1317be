#!/usr/bin/env bash
# Builds the Debian package from a release tree of its own, checks what it holds and its
# metadata (desktop-file-validate, appstreamcli, lintian), installs it with apt-get, starts the
# installed program offscreen and removes the package again.
#   check_package.sh <source dir> <scratch build dir> <the commit's time, in seconds>
# Prints "SKIPPED: <why>" and exits 0 when a tool it needs is missing, when it cannot install
# packages (not root) or when quorvane is already installed (it is the user's, and is left
# alone); scripts/setup installs every tool.
set -euo pipefail
source_dir=$1
build_dir=$2
source_date=$3

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian apt-get ldd flock; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup installs it)"
    exit 0
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing the package needs root"
  exit 0
fi

# The program alone: no tests, no demo, no benchmarks, so "all" is just quorvane. The tree is
# normally configured and built already by the runtime-libraries check; this keeps its options.
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_DEMO=OFF -DQUORVANE_BUILD_BENCH=OFF \
  >"$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log"; exit 1; }
rm -f "$build_dir"/quorvane_*.deb
# Packed under a strict umask: the package must not carry it (folders only root can read, and
# bytes that differ from a package packed under 022).
(umask 077 && cmake --build "$build_dir" --target package -j 2) >"$build_dir.build.log" 2>&1 ||
  { tail -n 50 "$build_dir.build.log"; exit 1; }
debs=("$build_dir"/quorvane_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package was made"; exit 1; }
echo "package: $deb"

# What it holds: the program and its menu, icon, metadata and documentation files, nothing else.
expected="./usr/bin/quorvane
./usr/share/applications/org.quorvane.Quorvane.desktop
./usr/share/doc/quorvane/changelog.gz
./usr/share/doc/quorvane/copyright
./usr/share/icons/hicolor/128x128/apps/quorvane.png
./usr/share/icons/hicolor/256x256/apps/quorvane.png
./usr/share/icons/hicolor/48x48/apps/quorvane.png
./usr/share/icons/hicolor/scalable/apps/quorvane.svg
./usr/share/man/man1/quorvane.1.gz
./usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
  echo "the package holds other files than expected:"
  diff <(echo "$expected") <(echo "$files") || true
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libcurl4 libproxy1v5 libpng16-16 libgif7 libjpeg62-turbo; do
  grep -q "$library" <<<"$depends" || { echo "Depends misses $library"; exit 1; }
done
# The window's texts are Chinese: a system without a CJK font would show boxes. libproxy reads
# the desktop's proxy settings only through its plug-ins.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
expected_recommends="fonts-noto-cjk | fonts-wqy-microhei, libproxy1-plugin-gsettings, libproxy1-plugin-kconfig"
if [ "$recommends" != "$expected_recommends" ]; then
  echo "Recommends is not: $expected_recommends"
  exit 1
fi

contents=$build_dir/contents
rm -rf "$contents"
dpkg-deb -x "$deb" "$contents"
# The licence of the source goes with the program.
copyright=$contents/usr/share/doc/quorvane/copyright
if ! grep -q '^License: Expat$' "$copyright" ||
  ! grep -q 'Permission is hereby granted, free of charge' "$copyright"; then
  echo "the copyright file does not carry the MIT (Expat) licence"
  exit 1
fi
desktop-file-validate "$contents/usr/share/applications/org.quorvane.Quorvane.desktop"

# Built again from the same commit, the package must be the same bytes: no folder of this
# machine in the program, and every member of the package dated by the commit, not the build.
bash "$source_dir/tests/packaging/check_shipped_paths.sh" "$contents/usr/bin/quorvane" \
  "$(realpath "$source_dir")" "$(realpath "$build_dir")" /var/cache/quorvane /tmp/
commit_time=$(TZ=UTC date -d "@$source_date" '+%F %T')
member_times=$(for part in --ctrl-tarfile --fsys-tarfile; do
  dpkg-deb "$part" "$deb" | TZ=UTC tar -tv --full-time
done | awk '{ print $4 " " $5 }' | sort -u)
if [ "$member_times" != "$commit_time" ]; then
  echo "the package's members are not all dated $commit_time, the commit's time:"
  echo "$member_times"
  exit 1
fi
folder_modes=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '/^d/ { print $1 }' | sort -u)
member_modes=$(ar tv "$deb" | awk '{ print $1 }' | sort -u)
if [ "$folder_modes" != drwxr-xr-x ] || [ "$member_modes" != rw-r--r-- ]; then
  echo "packed under umask 077, the package's folders are $folder_modes and its members $member_modes"
  exit 1
fi
appstreamcli validate --no-net "$contents/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml"

echo "lintian:"
# lintian ends with 1 when it reports errors and with 2 when it could not check at all; the
# latter must not pass for a clean report.
lintian_status=0
lintian_output=$(lintian "$deb" 2>&1) || lintian_status=$?
echo "${lintian_output:-(nothing to report)}"
if [ "$lintian_status" -gt 1 ]; then
  echo "lintian failed (status $lintian_status)"
  exit 1
fi
if [ "$lintian_status" -eq 1 ] || grep -q '^E:' <<<"$lintian_output"; then
  echo "lintian reports errors"
  exit 1
fi

# Other build trees on this machine run the same test: one installation at a time, and apt
# waits for the package database rather than failing on its lock.
exec 9>/var/lock/quorvane-package-test.lock
flock -w 300 9 || { echo "another package test holds the lock"; exit 1; }
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)
# A quorvane the user installed is theirs: this test would replace and then remove it.
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIPPED: quorvane is installed on this system; the test installs it only where it is not"
  exit 0
fi

# Installed the way a user would, and removed again however the rest goes.
program=
cleanup() {
  if [ -n "$program" ]; then kill -KILL "$program" 2>/dev/null || true; fi
  "${apt[@]}" remove quorvane >/dev/null 2>&1 || true
}
trap cleanup EXIT
"${apt[@]}" install "$(realpath "$deb")" >"$build_dir.install.log" 2>&1 ||
  { cat "$build_dir.install.log"; exit 1; }
libraries=$(ldd /usr/bin/quorvane)
if grep 'not found' <<<"$libraries"; then
  echo "the installed program misses libraries"
  exit 1
fi

# The installed program comes up offscreen, stays up and ends on SIGTERM, as a session's end
# would end it. Its window is checked by the window tests; here it must not fail to start.
errors=$build_dir.run.log
QT_QPA_PLATFORM=offscreen /usr/bin/quorvane 2>"$errors" &
program=$!
sleep 2
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program" && status=0 || status=$?
  program=
  echo "the installed program ended by itself (status $status):"
  cat "$errors"
  exit 1
fi
kill -TERM "$program"
wait "$program" && status=0 || status=$?
program=
if [ "$status" -ne 143 ]; then
  echo "the installed program did not end on SIGTERM as expected (status $status)"
  exit 1
fi
if grep -v -e '^QStandardPaths: ' "$errors" | grep -q .; then
  echo "the installed program complained:"
  cat "$errors"
  exit 1
fi
echo "installed, started and removed"
