#!/usr/bin/env bash
# The Wine runner runs a test program again only when it failed without printing anything, and
# only where the test environment asks it to, or when it never ran; otherwise the first exit code
# stands.
#   check_wine_run.sh WINE_RUN PREFIX
set -uo pipefail
wine_run=$1 prefix=$2
failed=0

# check NAME EXPECTED_CODE EXPECTED_TIMES_RUN_AGAIN VAR=VALUE COMMAND...
check() {
  local name=$1 expected_code=$2 expected_again=$3
  shift 3
  local output code again
  output=$(env "$@" 2>&1)
  code=$?
  again=$(grep -c "running it again" <<<"$output")
  if [ "$code" != "$expected_code" ] || [ "$again" != "$expected_again" ]; then
    echo "FAILED: $name: exit code $code (expected $expected_code), ran again $again times" \
      "(expected $expected_again)"
    echo "$output"
    failed=1
  else
    echo "ok: $name"
  fi
}

check "a silent failure runs three times" 3 2 \
  QUORVANE_WINE_RUN_RETRY_SILENT=1 "$wine_run" "$prefix" cmd /c exit 3
check "a failure that printed runs once" 4 0 \
  QUORVANE_WINE_RUN_RETRY_SILENT=1 "$wine_run" "$prefix" cmd /c "echo printed & exit 4"
check "without the setting a silent failure runs once" 3 0 \
  QUORVANE_WINE_RUN_RETRY_SILENT= "$wine_run" "$prefix" cmd /c exit 3
check "a success runs once" 0 0 \
  QUORVANE_WINE_RUN_RETRY_SILENT=1 "$wine_run" "$prefix" cmd /c exit 0
# A program that printed has run, even where its error output then carries Wine's message for
# one that never ran: its output comes once, with its exit code.
output=$(QUORVANE_WINE_RUN_RETRY_SILENT=1 "$wine_run" "$prefix" cmd /c \
  "echo printed & echo wine client error: from the program 1>&2 & exit 7" 2>&1)
code=$?
runs=$(grep -c "^printed" <<<"$output")
if [ "$code" != 7 ] || [ "$runs" != 1 ]; then
  echo "FAILED: a program that printed before a Wine client error: exit code $code (expected 7)," \
    "ran $runs times (expected 1)"
  echo "$output"
  failed=1
else
  echo "ok: a program that printed before a Wine client error runs once"
fi
exit $failed
