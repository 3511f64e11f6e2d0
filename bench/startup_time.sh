#!/usr/bin/env bash
# Start-up time: starts build/bin/lumtrace on the demo data root under
# xvfb-run five times and prints, for each run and as the median, the
# milliseconds from the process start until the main window is shown with
# its tree filled and takes input (the program writes that moment to the file
# that LUMTRACE_READY_FILE names, counted from the kernel's start time of
# the process, to 10 ms). Every run gets a fresh, empty
# XDG_DATA_HOME, so each one goes through the first-run installation the same
# way. Exits non-zero when the program does not get there.
#
#   bench/startup_time.sh [--small]
#
# --small (the mode ctest runs): one run, on the program as it is built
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
scripts/demoroot >&2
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
times=()
for i in $(seq 1 "$runs"); do
  run="$work/run$i"
  mkdir -p "$run/data"
  # The usage guide counts as seen (its marker in the user's own folder, so
  # that the demo root keeps showing the guide to a first scripts/run).
  mkdir -p "$run/data/lumtrace/system"
  printf '"890982getviewdone"\r\n' > "$run/data/lumtrace/system/getview.ini"
  ready="$run/ready"
  xvfb-run -a -s "-screen 0 1600x1000x24" \
    env LUMTRACE_READY_FILE="$ready" XDG_DATA_HOME="$run/data" build/bin/lumtrace >"$run/log" 2>&1 &
  xpid=$!
  deadline=$((SECONDS + timeout_s))
  while [ ! -s "$ready" ]; do
    if ! kill -0 "$xpid" 2>/dev/null; then
      echo "run $i: the program ended before its main window was ready; its output:" >&2
      cat "$run/log" >&2
      exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "run $i: no usable main window after ${timeout_s} s; its output:" >&2
      cat "$run/log" >&2
      exit 1
    fi
    sleep 0.05
  done
  ms=$(head -n1 "$ready")
  if ! [[ "$ms" =~ ^[0-9]+$ ]]; then
    echo "run $i: unreadable ready time \"$ms\"" >&2
    exit 1
  fi
  for p in $(pgrep -P "$xpid" -x lumtrace || true); do kill -TERM "$p" 2>/dev/null || true; done
  wait "$xpid" 2>/dev/null || true
  xpid=""
  echo "run $i: $ms ms"
  times+=("$ms")
done

median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
echo "median of $runs runs: $median ms (launch to a usable main window, splash included)"
# The splash counts four ticks of 200 ms before the main window comes; the
# goal is at most 150 ms more than those.
ticks=800
goal=$((ticks + 150))
verdict="met"
[ "$median" -le "$goal" ] || verdict="NOT met"
echo "start to a usable main window: $median ms, of which the splash's ticks $ticks ms: $((median - ticks)) ms past them (goal <= 150 ms past, $goal ms): $verdict"
