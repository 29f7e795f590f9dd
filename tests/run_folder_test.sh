#!/usr/bin/env bash
# The folder that ./run plays in, prepared by scripts/games_folder against a project of its own in a
# temporary folder: a fresh one is made empty (the program's first start gives it the demo); an old
# play/fotky/ is moved to games/fotky/ with every file intact; a second run changes nothing; a
# play/fotky/ beside an existing games/fotky/ is kept under a free name, never over anything.
set -euo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every file under a folder with its checksum, hidden ones and subfolders included, by relative name.
contents() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0r sha256sum); }

new_project() {
  local root="$work/$1"
  mkdir -p "$root/demo" "$root/play"
  printf 'Šermiar (jpg)\n' >"$root/demo/Ukážka.pxg"
  printf 'demo picture' >"$root/demo/Šermiar.jpg"
  echo "$root"
}

# An evening's photo folder: names with spaces and diacritics, a hidden game, a subfolder.
fill_photos() {
  mkdir -p "$1/staré"
  printf 'Eva (jpg)\n' >"$1/Naša hra.pxg"
  printf 'hidden game' >"$1/.pxg"
  head -c 100000 /dev/urandom >"$1/Eva.jpg"
  printf 'older' >"$1/staré/Ján.png"
}

echo "== fresh: games/ is made, the photo folder is left to the program's first start"
root=$(new_project fresh)
"$script" "$root" >/dev/null
[ -d "$root/games" ] || fail "games/ was not made"
[ -z "$(find "$root/games" -mindepth 1)" ] || fail "a fresh games/ is not empty"

echo "== old play/fotky: moved with its files intact, no demo added"
root=$(new_project moved)
fill_photos "$root/play/fotky"
before=$(contents "$root/play/fotky")
output=$("$script" "$root")
[ ! -e "$root/play/fotky" ] || fail "play/fotky is still there"
[ "$(contents "$root/games/fotky")" = "$before" ] || fail "games/fotky differs from the old play/fotky"
[[ "$output" == *"games/fotky/"* ]] || fail "the move was not told: $output"

echo "== already moved: nothing happens"
after_first=$(contents "$root/games")
output=$("$script" "$root" 2>&1)
[ -z "$output" ] || fail "a second run said: $output"
[ "$(contents "$root/games")" = "$after_first" ] || fail "a second run changed games/"

echo "== both folders: neither is overwritten, the old one is kept under a free name"
fill_photos "$root/play/fotky"
printf 'newer' >"$root/play/fotky/Eva.jpg"
old=$(contents "$root/play/fotky")
kept=$(contents "$root/games/fotky")
output=$("$script" "$root" 2>&1)
[ "$(contents "$root/games/fotky")" = "$kept" ] || fail "games/fotky was changed"
[ "$(contents "$root/games/fotky-z-play")" = "$old" ] || fail "play/fotky is not whole in games/fotky-z-play"
[[ "$output" == *"fotky-z-play"* ]] || fail "the user was not told where play/fotky went: $output"
mkdir "$root/play/fotky"
printf 'third' >"$root/play/fotky/Tretí.jpg"
"$script" "$root" >/dev/null 2>&1
[ "$(cat "$root/games/fotky-z-play-2/Tretí.jpg" 2>/dev/null)" = third ] || fail "a second old folder did not get a name of its own"
[ "$(contents "$root/games/fotky-z-play")" = "$old" ] || fail "the first kept folder was changed"

[ "$failures" -eq 0 ] && echo "all passed"
exit $(( failures > 0 ))
