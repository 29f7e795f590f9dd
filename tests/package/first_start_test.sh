#!/usr/bin/env bash
# The package unpacked into a scratch root (dpkg -x) and its program started from there by a new user:
# from the desktop (--desktop, offscreen) ~/Portrix/fotky gets the demo game installed beside the
# program; then, in a real X server where keys and pictures can be seen, "Kufor" plays it.
# Usage: first_start_test.sh WORK
set -euo pipefail
source "$(dirname "$0")/common.sh"
unpack_package "$1"
program="$scratch/root/usr/games/portrix"
demo="$scratch/root/usr/share/games/portrix/demo"
export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" "$scratch/elsewhere"

# Every file under a folder with its checksum, by relative name.
contents() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0r sha256sum); }

echo "== first start from the desktop: the demo game is copied into ~/Portrix/fotky"
(cd "$scratch/elsewhere" && QT_QPA_PLATFORM=offscreen exec "$program" --desktop) >"$scratch/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 100); do [ -e "$HOME/Portrix/fotky" ] && break; sleep 0.1; done
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$scratch/program.log")"
[ "$(contents "$HOME/Portrix/fotky")" = "$(contents "$demo")" ] || fail "~/Portrix/fotky is not the installed demo"
[ "$(ls -A "$HOME/Portrix")" = fotky ] || fail "~/Portrix holds more than fotky: $(ls -A "$HOME/Portrix")"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=

echo "== Kufor plays the demo game, in a real X server"
for tool in Xvfb xdotool xwininfo xwd; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
start_xvfb
(cd "$scratch/elsewhere" && QT_QPA_PLATFORM=xcb exec "$program" --desktop) >"$scratch/program.log" 2>&1 &
program_pid=$!
wait_for_window
sleep 1
# "Hra" at the menu bar's left, its first item "Hrať novú hru", in that "Kufor" below "Bodovanie"; the
# open dialog "Otvoriť" starts in the photo folder.
xdotool mousemove --sync 15 8 click 1
sleep 0.5
xdotool key Down Right Down Return
wait_for "no open dialog after Hra, Hrať novú hru, Kufor" shows_window Otvoriť
# From the name box back to the list of files, where the demo game is the only one; it lists the folder
# in the background, so the choice is made again while the dialog stays.
sleep 1
xdotool key shift+Tab
for _ in $(seq 5); do
  shows_window Otvoriť || break
  xdotool key Down space Return
  sleep 2
done
! shows_window Otvoriť || fail "the open dialog stayed"
sleep 1
expect_no_message "the demo game opened"
xdotool mousemove --sync 512 400
covered=$(window_colours)
# O uncovers the whole picture; a photograph shows many more colours than its cover tiles.
xdotool key o
uncovered_shows() { uncovered=$(window_colours); [ "$uncovered" -gt $((covered * 3)) ]; }
wait_for "no photograph after O: $covered colours covered" uncovered_shows
xdotool key Next
sleep 1
xdotool key o
sleep 1
expect_no_message "the next picture"
echo "first start: the demo is in ~/Portrix/fotky and Kufor plays it ($covered colours covered, $uncovered uncovered)"
