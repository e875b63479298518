#!/usr/bin/env bash
# Makes the Debian package and checks it as a user would meet it: its files, the validators
# of the menu entry, the metadata and the package, an install with apt, the program run
# from /usr/bin, a first start that creates its book in the user's data folder, and the
# package removed again. Needs root (apt) and the package registry.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh | tail -n 1)
echo "package: $deb"
fail() { echo "FAILED: $*" >&2; exit 1; }

# The files the package carries.
listing=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for f in /usr/bin/lumeno /usr/share/lumeno/help/index.html /usr/share/lumeno/seed/categories.tsv \
  /usr/share/lumeno/seed/stock_directory.tsv /usr/share/lumeno/installed-by-package \
  /usr/share/applications/org.lumeno.Lumeno.desktop /usr/share/metainfo/org.lumeno.Lumeno.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/lumeno.svg /usr/share/man/man1/lumeno.1.gz \
  /usr/share/man/zh_CN/man1/lumeno.1.gz \
  /usr/share/doc/lumeno/copyright /usr/share/doc/lumeno/changelog.gz; do
  grep -qx "$f" <<<"$listing" || fail "$f is not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/lumeno.png" <<<"$listing" || fail "no ${size} px icon"
done
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --field "$deb" Depends | grep -q 'libqt6webenginewidgets6' || fail "WebEngine is not declared"
dpkg-deb --field "$deb" Depends | grep -q 'libsodium' || fail "libsodium is not declared"

# The validators, on the files as installed.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/org.lumeno.Lumeno.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.lumeno.Lumeno.metainfo.xml"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$unpacked/usr/share/man/man1/lumeno.1.gz" >/dev/null
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$unpacked/usr/share/man/zh_CN/man1/lumeno.1.gz" >/dev/null
lintian --fail-on error "$deb"

# Installed as a user installs it, run, and removed again.
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
home=$(mktemp -d)
cleanup() {
  rm -rf "$unpacked" "$home"
  apt-get remove -y -qq lumeno >/dev/null 2>&1 || true
}
trap cleanup EXIT
[ "$(command -v lumeno)" = /usr/bin/lumeno ] || fail "lumeno is not /usr/bin/lumeno"
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(/usr/bin/lumeno --version)" = "Lumeno $version" ] || fail "--version says $(/usr/bin/lumeno --version)"
/usr/bin/lumeno --help | grep -q -- '--data-dir' || fail "--help lists no --data-dir"
/usr/bin/lumeno --help | grep -q -- '--version' || fail "--help lists no --version"

# The first start, offscreen, with a home of its own: the book goes to $XDG_DATA_HOME/lumeno,
# never beside the program, and no second menu entry is written. SIGTERM closes it as the user would.
export HOME="$home/home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
mkdir -p "$HOME"
/usr/bin/lumeno >"$home/run.log" 2>&1 &
pid=$!
for _ in $(seq 1 240); do
  [ -f "$XDG_DATA_HOME/lumeno/data.dat" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
[ -f "$XDG_DATA_HOME/lumeno/data.dat" ] || { cat "$home/run.log"; fail "the first start made no book in \$XDG_DATA_HOME/lumeno"; }
sleep 2
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || { cat "$home/run.log"; fail "the program ended with $rc"; }
[ ! -e /usr/bin/data.dat ] || fail "a book was made beside the program"
if [ -d "$XDG_DATA_HOME/applications" ] && [ -n "$(ls -A "$XDG_DATA_HOME/applications")" ]; then
  fail "a second menu entry was written: $(ls "$XDG_DATA_HOME/applications")"
fi
/usr/bin/lumeno --create-data --data-dir "$home/portable" && [ -f "$home/portable/data.dat" ] || fail "--data-dir is not followed"

apt-get remove -y -qq lumeno >/dev/null
[ ! -e /usr/bin/lumeno ] || fail "the package left /usr/bin/lumeno"
echo "package check passed: $deb"
