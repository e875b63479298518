#!/usr/bin/env bash
# Builds one libFuzzer driver per reader of outside files with clang under AddressSanitizer
# into ./build-fuzz and runs each for a bounded time (FUZZ_SECONDS, default 45) on its
# corpus: the import test fixtures and fuzz/corpus/<reader>. A crash, a leak-free hang past
# the per-input limit or a memory blow-up fails the run and leaves the input in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  export CCACHE_NOHASHDIR=1
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DLUMENO_FUZZ=ON \
  -DLUMENO_BUILD_TESTS=OFF -DLUMENO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target fuzzers
seconds="${FUZZ_SECONDS:-45}"
fixtures=tests/core/import/data
# The library that parses OFX keeps memory it never frees; leaks are not what this looks for.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export QT_QPA_PLATFORM=offscreen
failed=0
for reader in column qif ofx xlsx bank; do
  corpus=build-fuzz/corpus/$reader
  mkdir -p "$corpus"
  find "$fixtures" -type f -size -100k -exec cp -n {} "$corpus"/ \; # the zip bomb is tested on its own
  [ -d fuzz/corpus/$reader ] && cp -n fuzz/corpus/$reader/* "$corpus"/ 2>/dev/null || true
  echo "fuzz_$reader: ${seconds}s"
  if ! (cd build-fuzz && ./bin/fuzz_$reader -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=262144 -print_final_stats=0 "corpus/$reader" >"fuzz_$reader.log" 2>&1); then
    echo "fuzz_$reader found a failure:"; tail -n 40 "build-fuzz/fuzz_$reader.log"; failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "fuzzing: 5 readers ran ${seconds}s each without a failure"
exit "$failed"
