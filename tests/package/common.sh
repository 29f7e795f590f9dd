# Shared by the package tests: the package built by package_build_test.sh, unpacked into a scratch root,
# and the program started from there in a real X server. Sourced; sets $scratch and removes it at exit.

scratch=$(mktemp -d)
cleanup() {
  local pid
  for pid in ${program_pid:-} ${x_pid:-}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# The package that the fixture left in <work>/clone/dist, unpacked into $scratch/root; sets $deb.
unpack_package() {
  deb=$(find "$1/clone/dist" -maxdepth 1 -name 'portrix_*.deb' 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "no package in $1/clone/dist: package_build did not make one"
  dpkg -x "$deb" "$scratch/root"
}

# Xvfb on a display it picks itself; sets DISPLAY and $x_pid.
start_xvfb() {
  local display="$scratch/display"
  exec 3>"$display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 100); do [ -s "$display" ] && break; sleep 0.1; done
  exec 3>&-
  [ -s "$display" ] || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }
  export DISPLAY=":$(cat "$display")"
}

# The viewable windows named "Portrix" (the game window, and a message box would be another).
program_windows() {
  local id
  for id in $(xdotool search --name '^Portrix$' 2>/dev/null); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
  return 0
}

# Waits for the game window of $program_pid; sets $window.
wait_for_window() {
  window=
  for _ in $(seq 200); do
    window=$(program_windows | head -1)
    [ -n "$window" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended early: $(cat "$scratch/program.log")"
    sleep 0.1
  done
  fail "no window named Portrix appeared: $(cat "$scratch/program.log")"
}

# Fails when a second window (a message box) stands beside the game window.
expect_no_message() {
  local count
  count=$(program_windows | wc -l)
  [ "$count" -eq 1 ] || fail "$1: $count windows named Portrix, a message box among them"
}

# Polls a condition (a command) for up to 20 seconds; fails with the text when it never holds.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 100); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  fail "$what"
}

# Whether a viewable window of the program has exactly this name.
shows_window() { [ -n "$(xdotool search --all --onlyvisible --pid "$program_pid" --name "^$1\$" 2>/dev/null)" ]; }

# The number of different pixel values in the window: a photograph has thousands, covered tiles few.
window_colours() {
  xwd -silent -id "$window" | od -An -v -tx4 -w4 | sort -u | wc -l
}
