#!/usr/bin/env bash
# Configures and builds into ./build (Ninja). The build leaves data.dat beside the program when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
