#!/usr/bin/env bash
# Builds a release into ./build-package and makes the Debian package
# build/lumeno_<version>_<arch>.deb (CPack), the version taken from the project() line of
# CMakeLists.txt. Prints the package's path last. Installs what it needs first.
# The program is compiled with the same settings as scripts/build.sh (optimised, with
# debug information that the package strips), so the compiler cache serves the objects of
# the test build; only the program and the package's files are built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  export CCACHE_NOHASHDIR=1
fi
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMENO_PACKAGE=ON "${launcher[@]}" >/dev/null
cmake --build build-package --parallel "$(nproc)" --target lumeno package_files
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
rm -f build-package/lumeno_*.deb
(cd build-package && cpack -G DEB >/dev/null)
mkdir -p build
deb=$(ls build-package/lumeno_"${version}"_*.deb)
mv -f "$deb" build/
echo "build/$(basename "$deb")"
