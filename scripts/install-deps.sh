#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing.
# With --package also what making and checking the Debian package needs (scripts/package.sh);
# with --fuzz also what the fuzz drivers need (scripts/fuzz.sh).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-webengine-dev
  libgl-dev libsodium-dev sqlite3 libsqlite3-dev fonts-noto-cjk libofx-dev libquazip1-qt6-dev
  libxcb1-dev qt6-translations-l10n
  xvfb xauth xdotool python3 python3-lunardate python3-xlrd ccache
  beancount hledger
)
if [ "${1:-}" = "--fuzz" ]; then
  # clang and its runtime for the fuzz drivers of the file readers (scripts/fuzz.sh).
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--package" ]; then
  # dpkg-shlibdeps and file find the libraries' packages; rsvg-convert renders the icons;
  # the validators check the menu entry, the metadata and the package; man reads the page.
  packages+=(dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian man-db)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
