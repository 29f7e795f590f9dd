#!/usr/bin/env bash
# ./run against a project of its own whose build steps are stand-ins: the program starts in games/, and a
# game named relative to the folder ./run was started in reaches it as that file's full path.
set -euo pipefail
run=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project/scripts" "$work/project/build/release/games" "$work/tools" "$work/home/hry"
cp "$run" "$work/project/run"
printf '#!/bin/sh\n' >"$work/project/scripts/setup"
printf '#!/bin/sh\nmkdir -p "$(dirname "$0")/../games"\n' >"$work/project/scripts/games_folder"
printf '#!/bin/sh\n' >"$work/tools/cmake"
# The program says where it runs and what it was given, one line each.
printf '#!/bin/sh\npwd\nfor a in "$@"; do echo "$a"; done\n' >"$work/project/build/release/games/portrix"
chmod +x "$work/project/run" "$work/project/scripts/setup" "$work/project/scripts/games_folder" \
  "$work/tools/cmake" "$work/project/build/release/games/portrix"

got=$(cd "$work/home" && PATH="$work/tools:$PATH" ../project/run "hry/Naša hra.pxz" --desktop /iná/hra.pxg)
expected="$work/project/games
$work/home/hry/Naša hra.pxz
--desktop
/iná/hra.pxg"
[ "$got" = "$expected" ] || { echo "FAIL: ./run passed on:"; echo "$got"; exit 1; }
echo "all passed"
