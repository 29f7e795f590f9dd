#!/usr/bin/env bash
# The package's Depends hold everything the program loads at run time. The program, unpacked from the
# package, runs on the platform a user has (xcb in a real X server), shows a picture of every format it
# reads and plays their sounds, and keeps the game in its journal through Qt's SQLite driver. Every
# shared object and font then mapped into it belongs to a package that Depends names or one of them
# pulls in.
# Usage: depends_test.sh WORK FORMAT_SET
set -euo pipefail
source "$(dirname "$0")/common.sh"
unpack_package "$1"
format_set=$2
for tool in Xvfb xdotool xwininfo apt-cache dpkg-query; do command -v "$tool" >/dev/null || fail "$tool is missing"; done

# The packages Depends names and all they pull in, as installed on this machine.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/([^)]*)//; s/:any//; s/[[:space:]]//g' | grep -v '^$')
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $depends | grep -v '^ ' | tr -d '<>' | sort -u >"$scratch/closure"

# Checks every shared object and font in a memory map (the lines of /proc/<pid>/maps): each belongs to
# a package of the closure. With merged /usr, dpkg knows a library by its name before the merge.
check_map() {
  local what=$1 maps=$2
  awk '$6 ~ /^\// {print $6}' "$maps" | sort -u | grep -E '\.so(\.[0-9]+)*$|\.(ttf|ttc|otf|pfb|pfa|t1|pcf|pcf\.gz)$' |
    grep -vF "$scratch/" >"$scratch/files" || true
  { cat "$scratch/files"; sed -n 's|^/usr/|/|p' "$scratch/files"; } |
    xargs -d '\n' dpkg-query -S 2>/dev/null | grep -v '^diversion' >"$scratch/owners" || true
  awk -v what="$what" '
    FILENAME == ARGV[1] { closure[$0] = 1; next }
    FILENAME == ARGV[2] { i = index($0, ": "); owner[substr($0, i + 2)] = substr($0, 1, i - 1); next }
    {
      merged = $0; sub(/^\/usr/, "", merged)
      packages = ($0 in owner) ? owner[$0] : ((merged in owner) ? owner[merged] : "")
      n = split(packages, list, /, /); found = 0
      for (k = 1; k <= n; k++) { p = list[k]; sub(/:.*/, "", p); if (p in closure) found = 1 }
      count++
      if (!found) {
        printf "FAIL: %s maps %s, of %s, which Depends does not pull in\n", what, $0,
               packages == "" ? "no package" : packages
        bad++
      }
    }
    END {
      if (bad) exit 1
      printf "%s: %d shared objects and fonts, each from a package that Depends pulls in\n", what, count
    }' "$scratch/closure" "$scratch/owners" "$scratch/files"
}

echo "== the program shows a picture of each format, plays the sounds and keeps the game"
export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME/Portrix/fotky"
ASAN_OPTIONS=detect_leaks=0 "$format_set" "$HOME/Portrix/fotky"
count=$(grep -c . "$HOME/Portrix/fotky/Formaty.pxg")
start_xvfb
# Named relative to the folder started in, which --desktop leaves for ~/Portrix.
(cd "$HOME" && QT_QPA_PLATFORM=xcb exec "$scratch/root/usr/games/portrix" --desktop Portrix/fotky/Formaty.pxg) \
  >"$scratch/program.log" 2>&1 &
program_pid=$!
wait_for_window
xdotool mousemove --sync 512 400
# Each picture uncovered whole (O) and then the next one (Page Down); each step has a sound.
for _ in $(seq "$count"); do
  sleep 0.5
  xdotool key o
  sleep 0.5
  expect_no_message "a picture shown"
  xdotool key Next
done
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$scratch/program.log")"
cp "/proc/$program_pid/maps" "$scratch/program.maps"
grep -q '/libqsqlite\.so$' "$scratch/program.maps" || fail "the SQLite driver was not loaded"
[ -e "$HOME/.local/share/Portrix/portrix.sqlite" ] || fail "the journal of games was not written"
check_map "the program" "$scratch/program.maps"
