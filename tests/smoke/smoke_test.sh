#!/usr/bin/env bash
# Starts the real program in a real X server (Xvfb) in a fresh folder, waits for its window, checks that
# it fills the screen and that the first start gave the folder the demo game from beside the program,
# then ends it through its own menu: "Hra", then "Ukončiť program" (the last item).
set -euo pipefail
program=$1

for tool in Xvfb xwininfo xdotool; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 3>&-
[ -s "$work/display" ] || { echo "smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM

mkdir "$work/play"
(cd "$work/play" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 200); do
  window=$(xdotool search --name '^Portrix$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
  window=
  kill -0 "$app_pid" 2>/dev/null || { echo "smoke: the program ended early"; cat "$work/program.log"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "smoke: no window named Portrix appeared"; cat "$work/program.log"; exit 1; }
echo "smoke: window $window appeared"
[ -f "$work/play/fotky/Ukážka.pxg" ] || { echo "smoke: the first start did not give fotky/ the demo game"; exit 1; }

geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 1024 ] && [ "$height" = 768 ] || { echo "smoke: window is ${width}x${height}, not the screen"; exit 1; }

# The menu bar's first item "Hra" lies at the top left; its last item ends the program.
xdotool mousemove --sync 15 8 click 1
sleep 0.5
xdotool key Up Return
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "smoke: the program did not end through its menu"
  exit 1
fi
wait "$app_pid" && status=0 || status=$?
app_pid=
[ "$status" = 0 ] || { echo "smoke: the program ended with status $status"; cat "$work/program.log"; exit 1; }
echo "smoke: closed through Hra > Ukončiť program"
