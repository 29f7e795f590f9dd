#!/usr/bin/env bash
# The Debian package as a user gets it: a fresh clone of this checkout's commit, scripts/package, lintian
# with no error and no warning, and what the package holds. Leaves the clone and its dist/ in WORK for
# the tests that install the package.
# Usage: package_build_test.sh SOURCE WORK
set -euo pipefail
source=$1
work=$2

for tool in git dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing (scripts/setup installs it)"; exit 0; }
done
commit=$(git -C "$source" rev-parse HEAD 2>/dev/null) || { echo "SKIPPED: $source is no git checkout"; exit 0; }

fail() { echo "FAIL: $*"; exit 1; }

# The same folder every time, emptied first: the compiler cache finds the last build's objects only there.
clone="$work/clone"
rm -rf "$clone"
mkdir -p "$work"
git clone --quiet --no-checkout "$source" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"
echo "== scripts/package in a clone of $commit"
"$clone/scripts/package" >"$work/package.log" 2>&1 || { tail -40 "$work/package.log"; fail "scripts/package failed"; }

deb=$(find "$clone/dist" -maxdepth 1 -name 'portrix_*.deb')
dbgsym=$(find "$clone/dist" -maxdepth 1 -name 'portrix-dbgsym_*.deb')
changes=$(find "$clone/dist" -maxdepth 1 -name 'portrix_*.changes')
[ -n "$deb" ] && [ -n "$dbgsym" ] && [ -n "$changes" ] ||
  fail "dist/ lacks the package, its -dbgsym or the .changes: $(ls "$clone/dist")"

echo "== lintian"
lintian --fail-on error,warning "$changes" || fail "lintian found errors or warnings"

echo "== contents"
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|')
has() { grep -qxF "$1" <<<"$contents" || fail "the package lacks $1"; }
id=org.example.Portrix
has /usr/games/portrix
has /usr/share/man/man6/portrix.6.gz
has /usr/share/doc/portrix/copyright
has /usr/share/doc/portrix/changelog.gz
has "/usr/share/applications/$id.desktop"
has "/usr/share/metainfo/$id.metainfo.xml"
has "/usr/share/mime/packages/$id.xml"
for size in 16 22 24 32 48 64 128 256; do has "/usr/share/icons/hicolor/${size}x$size/apps/$id.png"; done
while IFS= read -r -d '' file; do
  name=${file#demo/}
  [[ $name == .* ]] || has "/usr/share/games/portrix/demo/$name"
done < <(git -C "$clone" ls-files -z demo)
! grep -E '/\.git|/usr/bin/' <<<"$contents" || fail "git's files or /usr/bin in the package"
dpkg-deb --fsys-tarfile "$dbgsym" | tar -t | grep '/usr/lib/debug/\.build-id/.*\.debug$' >/dev/null ||
  fail "the -dbgsym package holds no debug symbols"

# The desktop files as the source has them, and the validators content with them.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
cmp "$root/usr/share/applications/$id.desktop" "$clone/desktop/$id.desktop" || fail "the desktop file differs"
cmp "$root/usr/share/metainfo/$id.metainfo.xml" "$clone/desktop/$id.metainfo.xml" || fail "the metainfo differs"
cmp "$root/usr/share/mime/packages/$id.xml" "$clone/desktop/$id.mime.xml" || fail "the MIME types differ"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
echo "package: $(basename "$deb") built, lintian clean, contents in place"
