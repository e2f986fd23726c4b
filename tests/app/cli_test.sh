#!/usr/bin/env bash
# The program itself: a sample script prints its lines; a bad line exits 2 with a clear message;
# an unknown flag is refused; without a display the program says how to run headless.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$(printf 'set setting Score 5\nprint setting Score\nframes 6\nprint time\nprint object Player\n' |
  "$bin" --headless --scene sample --data-dir "$dir" --script - 2>&1) || fail "script run failed: $out"
[ "$out" = $'setting Score = 5\ntime 0.100 scale 1\nobject Player active=1 tag=Player position=(-1.000, 0.500, 2.000)' ] ||
  fail "unexpected output: $out"

# The value survived the process.
out=$(echo 'print setting Score' | "$bin" --headless --data-dir "$dir" --script -) || fail "second run"
[ "$out" = "setting Score = 5" ] || fail "not persisted: $out"

err=$(printf 'frames 1\nfly away\n' | "$bin" --headless --data-dir "$dir" --script - 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "bad line gave status $status"
[[ "$err" == *"error: line 2: unknown command \"fly\""* ]] || fail "bad line message: $err"

"$bin" --flying 2>/dev/null; [ $? -eq 2 ] || fail "unknown flag accepted"

err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --data-dir "$dir" 2>&1); status=$?
[ $status -ne 0 ] || fail "no display but status 0"
[[ "$err" == *"--headless"* ]] || fail "no display message does not name --headless: $err"
echo "cli ok"
