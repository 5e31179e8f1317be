#!/usr/bin/env bash
# A program that ships holds no folder of the machine that built it: not the source or build
# folder, not the libraries' cache, not a temporary folder; read as programs hold text, in
# ASCII and in UTF-16. For a Windows program (--windows) also: its header carries no link time,
# which would differ with every build, and OpenSSL's configuration, engine and module folders
# all lie under OPENSSL_FOLDER, one that only an administrator can create.
#   check_shipped_paths.sh PROGRAM [--windows OPENSSL_FOLDER] FOLDER...
set -euo pipefail
program=$1
shift
openssl_folder=
if [ "${1:-}" = --windows ]; then
  openssl_folder=$2
  shift 2
fi

strings=$( (strings -a "$program"; strings -a -el "$program") | tr -d '\r')
if [ "$(wc -l <<<"$strings")" -lt 100 ]; then
  echo "$program: hardly any text read; cannot check it"
  exit 1
fi
status=0
for folder in "$@"; do
  if found=$(grep -F -- "$folder" <<<"$strings"); then
    echo "$program holds $folder, a folder of the build machine:"
    echo "$found" | head -n 20
    status=1
  fi
done
[ -n "$openssl_folder" ] || exit "$status"

# The PE header's TimeDateStamp: 4 bytes, 8 into the header whose offset is at 0x3c.
header=$(od -An -tu4 -j 60 -N 4 "$program" | tr -d ' ')
stamp=$(od -An -tu4 -j $((header + 8)) -N 4 "$program" | tr -d ' ')
if [ "$stamp" != 0 ]; then
  echo "$program carries a link time stamp ($(date -u -d "@$stamp"))"
  status=1
fi

# OpenSSL's version text names the folders it reads from: OPENSSLDIR: "...", and so on.
for name in OPENSSLDIR ENGINESDIR MODULESDIR; do
  value=$(sed -n "s/^$name: \"\(.*\)\"\$/\1/p" <<<"$strings")
  if [ -z "$value" ]; then
    echo "$program does not name OpenSSL's $name; cannot check it"
    status=1
  elif [ "${value#"$openssl_folder"}" = "$value" ]; then
    echo "OpenSSL's $name in $program is $value, not under $openssl_folder"
    status=1
  else
    echo "$name: $value"
  fi
done
exit "$status"
