#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, in the given Wine prefix; makes the prefix first
# if it does not exist yet, so that no run prints Wine's own set-up messages.
#
#   wine-run.sh <prefix> <program.exe> [arguments...]
set -eu
export WINEPREFIX=$1
shift
# Without Wine's debugging lines, every byte on standard error is the program's own.
export WINEDEBUG=-all
# Wine turns arguments and file names into UTF-16 by the locale's character set.
export LC_ALL=C.UTF-8
# Tests run in parallel: one makes the prefix or starts Wine, the others wait for it.
(
  flock 9
  if [ ! -f "$WINEPREFIX/.made" ]; then
    # No .NET or HTML engine: a console program needs neither, and they are not installed.
    WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot --init >/dev/null 2>&1 9>&-
    wineserver --wait
    touch "$WINEPREFIX/.made"
  fi
  # Wine's server and its service programs, kept for a minute after the last program ends
  # instead of three seconds: the tests start hundreds of programs one after another, and
  # starting Wine costs seconds. They are started here, away from the test's output, which
  # CTest would otherwise wait to see closed until they end.
  if wineserver --persistent=60 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
