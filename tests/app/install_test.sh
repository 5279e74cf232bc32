#!/usr/bin/env bash
# Installs the build into a temporary prefix, then plays the installed game headless from there with no
# folder given: it must find its Resources and tables from its own location (../share/threadlight).
set -euo pipefail
build=$1
cmake=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tl-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix/usr" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/threadlight bin/story share/threadlight/Resources/Scenes/Main.json \
         share/threadlight/Resources/Fonts/fonts.json share/threadlight/data/ChatData1.bytes \
         share/applications/org.threadlight.Threadlight.desktop \
         share/metainfo/org.threadlight.Threadlight.metainfo.xml \
         share/icons/hicolor/256x256/apps/org.threadlight.Threadlight.png \
         share/icons/hicolor/scalable/apps/org.threadlight.Threadlight.svg \
         share/man/man6/threadlight.6.gz share/man/man1/story.1.gz; do
  [ -e "$prefix/usr/$f" ] || fail "missing $f"
done
grep -q '^Exec=threadlight$' "$prefix/usr/share/applications/org.threadlight.Threadlight.desktop" || fail "desktop entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/usr/share/metainfo/org.threadlight.Threadlight.metainfo.xml" \
    >/dev/null || fail "AppStream metadata does not validate"
fi
gzip -dc "$prefix/usr/share/man/man6/threadlight.6.gz" | grep -qF '\-\-version' || fail "man page"

# The installed game, away from the build folder, with no --resources or --data.
cd "$prefix"
out=$("$prefix/usr/bin/threadlight" --headless --data-dir "$prefix/saves" --fixed-dt 0.016 --autoplay 7 \
  --until-chapter 2 --frames 60000 2>"$prefix/err.txt") || fail "the installed game failed: $(cat "$prefix/err.txt")"
first=$(printf '%s\n' "$out" | head -n 1)
[ "$first" = "[chapter 1]" ] || fail "the installed game printed '$first' first"
printf '%s\n' "$out" | grep -q '^\[chapter 2\]$' || fail "the installed game did not reach chapter 2"
grep -q "resources $prefix/usr/share/threadlight/Resources" "$prefix/saves/threadlight.log" ||
  fail "the installed game did not use its own Resources"
"$prefix/usr/bin/story" lint --quiet "$prefix/usr/share/threadlight/data" || fail "story lint on the installed tables"
echo "install test: $(printf '%s\n' "$out" | wc -l) story lines from the installed game"
