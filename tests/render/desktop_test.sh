#!/usr/bin/env bash
# The desktop program in a real window (under a virtual display): a script runs frames and the
# screenshot has the window's size. Skips (77) when there is neither a display nor xvfb-run.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v xvfb-run >/dev/null 2>&1 && [ -z "${DISPLAY:-}" ]; then
  echo "skipped: no display and no xvfb-run"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'frames 5\nscreenshot %s/shot.png\nprint time\nquit\n' "$dir" >"$dir/script.txt"
out=$("$here/with_display.sh" "$bin" --size 320x200 --data-dir "$dir/data" --script "$dir/script.txt" 2>&1) ||
  fail "windowed run failed: $out"
[[ "$out" == *"time "* ]] || fail "the script did not run: $out"
[ -s "$dir/shot.png" ] || fail "no screenshot: $out"
# PNG header: width and height are big-endian words at bytes 16 and 20.
read -r -a b < <(od -An -tu1 -j16 -N8 "$dir/shot.png")
w=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))
h=$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))
[ "$w" = 320 ] && [ "$h" = 200 ] || fail "screenshot is ${w}x${h}, not 320x200"

# A bad screenshot path is an error of the script, not a crash.
printf 'frames 1\nscreenshot %s/no/such/dir/shot.png\n' "$dir" >"$dir/bad.txt"
"$here/with_display.sh" "$bin" --size 320x200 --data-dir "$dir/data" --script "$dir/bad.txt" >/dev/null 2>&1
status=$?
[ $status -eq 2 ] || fail "unwritable screenshot gave status $status"
# Closing the window while frames are drawn (SDL turns SIGINT into the window's quit): the game
# ends at once with status 0 (no hang: the render thread finishes its frame and ends), and the
# frame log holds the drawn frames in order, each line whole.
"$here/with_display.sh" timeout --preserve-status -s INT 3 "$bin" --size 320x200 --data-dir "$dir/data" \
  --frame-log "$dir/frames.log" >"$dir/closed.txt" 2>&1
status=$?
[ $status -eq 0 ] || fail "closing the window gave status $status: $(cat "$dir/closed.txt")"
lines=$(($(wc -l <"$dir/frames.log") - 1))
[ "$lines" -gt 10 ] || fail "only $lines frames logged before the window closed"
awk -v n="$lines" 'NR > 1 && (NF != 13 || $1 != NR - 1) {bad = 1} END {exit bad || NR - 1 != n}' "$dir/frames.log" ||
  fail "the frame log lost or broke a line: $(tail -n 3 "$dir/frames.log")"
echo "desktop ok"
