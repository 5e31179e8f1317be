#!/usr/bin/env bash
# Installs Quorvane with its installer's silent switch in a Wine prefix of this test's own, as
# a Windows administrator would, checks what it put where, starts the installed program from
# its Start-menu shortcut, and uninstalls it again, checking that nothing of it is left and
# that a file of the user's in the program's folder stays. Also checks that the portable zip
# holds the same program and licence texts.
#   check_windows_installer.sh CMAKE WINE_RUN PREFIX PROBE STAGE SETUP ZIP TITLE VERSION
# STAGE is the folder of what ships (quorvane.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt, and
# quorvane-demo.exe for the zip alone). The program needs a display: ctest runs this under
# xvfb-run. Every Wine call is bounded by a timeout.
set -euo pipefail
cmake=$1 wine_run=$2 prefix=$3 probe=$4 stage=$5 setup=$6 zip=$7 title=$8 version=$9

install_dir='C:\Program Files\Quorvane'
unix_install_dir="$prefix/drive_c/Program Files/Quorvane"
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quorvane.lnk'
unix_shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane.lnk"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
installed="LICENSE.txt
THIRD-PARTY-NOTICES.txt
quorvane.exe
uninstall.exe"
# Written when a run leaves the prefix as clean as it found it; a prefix without it (a run
# that failed half-way) is made anew rather than trusted.
clean_marker="$prefix/.installer-test-clean"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
stop_if_failed() { if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; exit 1; fi; }
in_wine() { timeout 180 "$wine_run" "$prefix" "$@"; }
# The probe's lines, without the carriage returns of a Windows console program.
probe() { in_wine "$probe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }
stop_wine() { WINEPREFIX="$prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

expect_equal() { # what expected actual
  if [ "$2" != "$3" ]; then
    fail "$1 differs:"
    diff <(echo "$2") <(echo "$3") || true
  fi
}

# --- The portable zip: the program, byte for byte the one the installer carries, and the same
# licence texts.
scratch=$(mktemp -d)
trap 'stop_wine; rm -rf "$scratch"' EXIT
# The demo rides along in the zip when it was built.
zipped="quorvane.exe"
if [ -e "$stage/quorvane-demo.exe" ]; then zipped="quorvane.exe
quorvane-demo.exe"; fi
expect_equal "the zip's contents" "$zipped
LICENSE.txt
THIRD-PARTY-NOTICES.txt" "$("$cmake" -E tar tf "$zip")"
(cd "$scratch" && "$cmake" -E tar xf "$zip")
for shipped in $zipped LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  cmp -s "$scratch/$shipped" "$stage/$shipped" || fail "the zip's $shipped is not the built one"
done
# Every library linked into the program is named in the notices.
for library in curl OpenSSL zlib libpng libjpeg-turbo GIFLIB winpthreads; do
  grep -q "^$library .*Debian source package" "$stage/THIRD-PARTY-NOTICES.txt" ||
    fail "the notices do not name $library"
done

# --- A prefix with no Quorvane in it.
if [ -d "$prefix" ] && [ ! -e "$clean_marker" ]; then
  echo "the last run did not finish; making the Wine prefix anew"
  stop_wine
  rm -rf "$prefix" "$prefix.xdg" "$prefix.lock"
fi
rm -f "$clean_marker"

registry_view() { # 32|64: the entry's values, sorted; "missing" when there is no entry
  local code=0 lines
  lines=$(probe registry "$1" "$key") || code=$?
  if [ "$code" -eq 3 ]; then echo missing; else echo "$lines" | LC_ALL=C sort; fi
}
installed_files() { ls -A "$unix_install_dir" 2>/dev/null | LC_ALL=C sort || true; }
# The quiet uninstall runs in place and leaves its own file for Windows to delete at its next
# start, with the folder when nothing else is in it; wineboot -r does what that start does.
restart_windows() { in_wine wineboot.exe -r >/dev/null 2>&1 || fail "wineboot -r failed"; }

# --- A folder it cannot use: refused with the code of a refused install, nothing written there
# or anywhere else. NSIS itself would put all but the quoted one aside and install into the
# default folder: a drive's root, a relative folder (with and without a drive), a drive that
# does not exist, a name with a character Windows does not allow (NSIS drops it), a folder that
# cannot be made because a file is in the way.
for folder in 'C:\' 'C:/' 'C:\\' 'C:' 'Apps\Quorvane' 'My Apps\Quorvane' 'C:Quorvane' \
  'Q:\Quorvane' 'C:\Apps\Quor<vane' 'C:\windows\win.ini\Quorvane'; do
  code=0
  in_wine "$setup" /S "/D=$folder" || code=$?
  expect_equal "the silent install's exit code for /D=$folder" 2 "$code"
  [ ! -e "$prefix/drive_c/quorvane.exe" ] || fail "/D=$folder installed into the drive's root"
  [ ! -e "$unix_install_dir" ] || fail "/D=$folder installed into the default folder"
  [ -z "$(find "$prefix/drive_c" -name quorvane.exe -print -quit)" ] || fail "/D=$folder installed somewhere"
done
stop_if_failed

# --- A folder with spaces, quoted as launchers pass it ("/D=C:\Program Files\My Apps\Quorvane",
# as Wine quotes an argument with a space), and one written with forward slashes and a trailing
# one, which NSIS itself would put aside: installed there and nowhere else, and removed again by
# the quiet uninstall command, which returns only once that is done.
# Each case: the folder as given, and as Windows then names it.
for case in 'C:\Program Files\My Apps\Quorvane|C:\Program Files\My Apps\Quorvane' \
  'C:/Apps/Quorvane/|C:\Apps\Quorvane'; do
  given=${case%%|*} custom_dir=${case#*|}
  unix_custom_dir="$prefix/drive_c/${custom_dir#C:\\}"
  unix_custom_dir=${unix_custom_dir//\\//}
  code=0
  in_wine "$setup" /S "/D=$given" || code=$?
  expect_equal "the silent install's exit code for /D=$given" 0 "$code"
  expect_equal "the files installed with /D=$given" "$installed" "$(ls -A "$unix_custom_dir" 2>/dev/null | LC_ALL=C sort)"
  [ ! -e "$unix_install_dir" ] || fail "/D=$given installed into the default folder"
  custom_entry=$(registry_view 64)
  grep -qxF "InstallLocation=REG_SZ:$custom_dir" <<<"$custom_entry" ||
    fail "/D=$given left another InstallLocation: $(grep InstallLocation <<<"$custom_entry")"
  code=0
  result=$(probe run 120 "$(sed -n 's/^QuietUninstallString=REG_SZ://p' <<<"$custom_entry")") || code=$?
  expect_equal "the quiet uninstall of /D=$given" "left-running=0 exit=0" "$result exit=$code"
  expect_equal "the folder of /D=$given before the restart" uninstall.exe "$(ls -A "$unix_custom_dir" 2>/dev/null)"
  restart_windows
  [ ! -e "$unix_custom_dir" ] || fail "the folder of /D=$given is left: $(ls -A "$unix_custom_dir" | tr '\n' ' ')"
  expect_equal "the entry after uninstalling /D=$given" missing "$(registry_view 64)"
  rm -rf "$prefix/drive_c/Program Files/My Apps" "$prefix/drive_c/Apps"
  stop_if_failed
done

# --- Silent install.
started=$SECONDS
code=0
in_wine "$setup" /S || code=$?
echo "installed in $((SECONDS - started)) s"
[ "$code" -eq 0 ] || fail "the silent install exited with $code"
stop_if_failed

expect_equal "the installed files" "$installed" "$(installed_files)"
cmp -s "$unix_install_dir/quorvane.exe" "$stage/quorvane.exe" || fail "the installed program is not the built one"
for shipped in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  cmp -s "$unix_install_dir/$shipped" "$stage/$shipped" || fail "the installed $shipped is not the built one"
done

[ -f "$unix_shortcut" ] || fail "no Start-menu shortcut for all users"
expect_equal "the shortcut" "target=$install_dir\\quorvane.exe
arguments=
icon=$install_dir\\quorvane.exe,0" "$(probe shortcut "$shortcut")"

# The size Windows shows is that of the installed files, in KiB; NSIS rounds each file up.
files_bytes=0
for shipped in quorvane.exe LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  files_bytes=$((files_bytes + $(stat -c %s "$unix_install_dir/$shipped")))
done
files_kib=$((files_bytes / 1024))
entry=$(registry_view 64)
estimated=$(sed -n 's/^EstimatedSize=REG_DWORD://p' <<<"$entry")
if [ -z "$estimated" ] || [ $((estimated - files_kib)) -lt 0 ] || [ $((estimated - files_kib)) -gt 4 ]; then
  fail "EstimatedSize is '$estimated' KiB for $files_kib KiB of files"
fi
expect_equal "the Add/Remove Programs entry (64-bit view)" "DisplayIcon=REG_SZ:\"$install_dir\\quorvane.exe\",0
DisplayName=REG_SZ:Quorvane
DisplayVersion=REG_SZ:$version
EstimatedSize=REG_DWORD:$estimated
InstallLocation=REG_SZ:$install_dir
NoModify=REG_DWORD:1
NoRepair=REG_DWORD:1
Publisher=REG_SZ:The Quorvane developers
QuietUninstallString=REG_SZ:\"$install_dir\\uninstall.exe\" /S _?=$install_dir
UninstallString=REG_SZ:\"$install_dir\\uninstall.exe\"" "$entry"
expect_equal "the 32-bit view" missing "$(registry_view 32)"

expect_equal "the installed program's version information" "CompanyName=The Quorvane developers
FileDescription=Quorvane, Bilibili video look-up
FileVersion=$version
FixedProductVersion=$version.0.0
Icons=1
LegalCopyright=Copyright (c) 2026 The Quorvane developers, MIT licence
ProductName=Quorvane
ProductVersion=$version" "$(probe version "$install_dir\\quorvane.exe" | LC_ALL=C sort)"
expect_equal "the installer's product" "ProductName=Quorvane
ProductVersion=$version" "$(probe version "$setup" | grep -E '^Product(Name|Version)=' | LC_ALL=C sort)"
stop_if_failed

# --- The installed program, started from the shortcut, found by its title.
probe open "$shortcut" >/dev/null || fail "the shell could not open the shortcut"
expect_equal "the program behind the window" "program=$install_dir\\quorvane.exe" \
  "$(probe wait-window "$title" 20 || true)"
stop_if_failed

# While it runs it can be neither replaced nor removed: both stop with exit code 2 in silent
# mode, and leave the install as it was. The quiet uninstall command is run as a launcher runs
# it, waiting for that process alone: its exit code must be the uninstall's own.
quiet=$(sed -n 's/^QuietUninstallString=REG_SZ://p' <<<"$entry")
code=0
in_wine "$setup" /S || code=$?
expect_equal "the silent install's exit code while the program runs" 2 "$code"
code=0
result=$(probe run 60 "$quiet") || code=$?
expect_equal "the quiet uninstall while the program runs" "left-running=0 exit=2" "$result exit=$code"
expect_equal "the files after uninstalling while the program runs" "$installed" "$(installed_files)"
[ -f "$unix_shortcut" ] || fail "uninstalling while the program runs removed the shortcut"
expect_equal "the entry after uninstalling while the program runs" "$entry" "$(registry_view 64)"

closed=$(probe close-window "$title" 20 || true)
expect_equal "closing the program" "program=$install_dir\\quorvane.exe
exit=0" "$closed"
stop_if_failed

# --- Installing again over the install, as an update does: the same files and entry.
code=0
in_wine "$setup" /S || code=$?
[ "$code" -eq 0 ] || fail "installing over the install exited with $code"
expect_equal "the files after installing again" "$installed" "$(installed_files)"
expect_equal "the entry after installing again" "$entry" "$(registry_view 64)"
stop_if_failed

# --- Silent uninstall by the quiet command of Add/Remove Programs: when it returns, the work
# is done and nothing of it still runs; only its own file waits for the next start.
started=$SECONDS
code=0
result=$(probe run 120 "$quiet") || code=$?
echo "uninstalled in $((SECONDS - started)) s"
expect_equal "the quiet uninstall" "left-running=0 exit=0" "$result exit=$code"
expect_equal "the files right after the quiet uninstall" uninstall.exe "$(installed_files)"
[ ! -e "$unix_shortcut" ] || fail "the shortcut is left"
expect_equal "the entry right after the quiet uninstall" missing "$(registry_view 64)"
restart_windows
[ ! -e "$unix_install_dir" ] || fail "the program's folder is left: $(installed_files | tr '\n' ' ')"
[ ! -e "$unix_shortcut" ] || fail "the shortcut is left"
expect_equal "the entry after uninstalling (64-bit view)" missing "$(registry_view 64)"
stop_if_failed

# --- A file of the user's in the program's folder stays, and so does the folder.
code=0
in_wine "$setup" /S || code=$?
[ "$code" -eq 0 ] || fail "installing again exited with $code"
echo "the user's notes" >"$unix_install_dir/notes.txt"
code=0
result=$(probe run 120 "$quiet") || code=$?
expect_equal "the quiet uninstall around a file of the user's" "left-running=0 exit=0" "$result exit=$code"
restart_windows
expect_equal "the folder after uninstalling around a file of the user's" notes.txt "$(installed_files)"
[ ! -e "$unix_shortcut" ] || fail "the shortcut is left after the second uninstall"
expect_equal "the entry after the second uninstall" missing "$(registry_view 64)"
stop_if_failed

rm -rf "$unix_install_dir"
stop_wine
touch "$clean_marker"
echo "the installer, the installed program and the uninstaller behave"
