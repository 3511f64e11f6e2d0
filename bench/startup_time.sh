#!/usr/bin/env bash
# Start-up time: starts build/bin/lumtrace on a fresh copy of the demo data
# root (never the one beside the executable, where the user's own settings,
# a start-up password among them, live) under xvfb-run and prints, for each
# run and as medians, the milliseconds from the process start until the main
# window is shown with its tree filled and takes input, and when the splash's ticks began and ended (the program
# writes these to the file that LUMTRACE_READY_FILE names, counted from the
# kernel's start time of the process, to 10 ms). Each run starts the program
# twice on a fresh, empty XDG_DATA_HOME: a first start (with the first-run
# installation) and a later one. Exits non-zero when the program does not
# get there.
#
#   bench/startup_time.sh [--small]
#
# --small (the mode ctest runs): one run (two starts), on the program as it is built
# (no setup, no build), with a time limit of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
timeout_s=60
if [ "${1:-}" = "--small" ]; then
  runs=1
  timeout_s=30
else
  # Only the results go to standard output.
  scripts/setup >&2
  scripts/build >&2
fi
# The demo data root of the benchmark's own, built from the demo sources when
# they or the builders changed; each run starts on a copy of it.
pristine=build/bench-demoroot
stamp="$pristine.stamp"
sum=$( (find demo -type f -print0 | sort -z | xargs -0 sha1sum; sha1sum build/bin/lumtrace-mkdata build/bin/lumtrace-skinrender) | sha1sum | cut -d' ' -f1)
if [ ! -f "$pristine/cadrum/9800990069/tvcd.mdb" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$sum" ]; then
  rm -rf "$pristine" "$stamp"
  build/bin/lumtrace-mkdata --out "$pristine" --demo demo >&2
  build/bin/lumtrace-skinrender --root "$pristine" >&2
  echo "$sum" > "$stamp"
fi
work=$(mktemp -d)
xpid=""
cleanup() {
  # Only the processes this script started.
  if [ -n "$xpid" ] && kill -0 "$xpid" 2>/dev/null; then
    for p in $(pgrep -P "$xpid" -x lumtrace || true); do kill -TERM "$p" 2>/dev/null || true; done
    wait "$xpid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "cores: $(nproc)"
# One start of the program on the program folder $1 and the user folder $2;
# sets the globals ready, began and ended (ms from the process start).
start_once() {
  local prog="$1" data="$2" tag="$3"
  local file="$work/ready-$tag"
  rm -f "$file"
  xvfb-run -a -s "-screen 0 1600x1000x24" \
    env LUMTRACE_READY_FILE="$file" XDG_DATA_HOME="$data" build/bin/lumtrace --root "$prog" >"$work/log-$tag" 2>&1 &
  xpid=$!
  local deadline=$((SECONDS + timeout_s))
  while [ ! -s "$file" ]; do
    if ! kill -0 "$xpid" 2>/dev/null; then
      echo "$tag: the program ended before its main window was ready; its output:" >&2
      cat "$work/log-$tag" >&2
      exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$tag: no usable main window after ${timeout_s} s; its output:" >&2
      cat "$work/log-$tag" >&2
      exit 1
    fi
    sleep 0.05
  done
  for p in $(pgrep -P "$xpid" -x lumtrace || true); do kill -TERM "$p" 2>/dev/null || true; done
  wait "$xpid" 2>/dev/null || true
  xpid=""
  ready=$(sed -n 1p "$file")
  read -r word began ended < <(sed -n 2p "$file")
  if ! [[ "$ready" =~ ^[0-9]+$ && "$word" = ticks && "$began" =~ ^[0-9]+$ && "$ended" =~ ^[0-9]+$ ]]; then
    echo "$tag: unreadable ready file: $(cat "$file")" >&2
    exit 1
  fi
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# A first start (a fresh user folder: the first-run installation runs) and a
# later one on the same folder, per run.
totals=(); befores=(); pasts=(); later_totals=(); later_pasts=()
for i in $(seq 1 "$runs"); do
  data="$work/run$i/data" prog="$work/run$i/prog"
  mkdir -p "$work/run$i"
  cp -a "$pristine" "$prog"
  # The usage guide counts as seen (its marker in the user's own folder, so
  # that the demo root keeps showing the guide to a first scripts/run).
  mkdir -p "$data/lumtrace/system"
  printf '"890982getviewdone"\r\n' > "$data/lumtrace/system/getview.ini"
  start_once "$prog" "$data" "run$i-first"
  echo "run $i, first start: $ready ms (ticks from $began to $ended ms)"
  totals+=("$ready"); befores+=("$began"); pasts+=($((ready - ended)))
  start_once "$prog" "$data" "run$i-later"
  echo "run $i, later start: $ready ms (ticks from $began to $ended ms)"
  later_totals+=("$ready"); later_pasts+=($((ready - ended)))
done

total=$(median "${totals[@]}"); before=$(median "${befores[@]}"); past=$(median "${pasts[@]}")
ltotal=$(median "${later_totals[@]}"); lpast=$(median "${later_pasts[@]}")
verdict() { if [ "$1" -le "$2" ]; then echo met; else echo "NOT met"; fi; }
echo "medians of $runs runs (launch to a usable main window, splash included):"
echo "  first start: $total ms; later start: $ltotal ms"
# The splash counts four ticks of 200 ms before the main window comes; the
# goal is a usable window at most 150 ms after the last of them.
echo "  usable main window past the splash's last tick: first start $past ms, later start $lpast ms (goal <= 150 ms): $(verdict "$(( past > lpast ? past : lpast ))" 150)"
echo "  before the splash's first tick: $before ms (loading the program's libraries, the display connection, the lock, the first-run installation and the splash itself)"
echo "  launch to a usable main window: $total ms against the ticks' 800 ms + 150 ms = 950 ms: $(verdict "$total" 950)"
