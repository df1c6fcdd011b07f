#!/usr/bin/env bash
# Builds everything and runs every test in each build: GCC with warnings as errors, the address and
# undefined-behaviour sanitizer build, Clang with warnings as errors, then the thread-sanitizer run of the
# code that other threads may call. Each build's tests include the end-to-end run of the client and the
# game logic built against an installed copy. Then the lint stage (scripts/lint.sh): the house format and
# clang-tidy, clean.
set -euo pipefail
case "${1-}" in --help | -h)
  echo "usage: scripts/test.sh"
  echo "Builds and tests the default (GCC, -Werror), sanitize, clang (-Werror) and tsan presets, then"
  echo "runs the lint stage (scripts/lint.sh: clang-format and clang-tidy)."
  exit 0 ;;
esac
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in default sanitize clang tsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== lint"
bash scripts/lint.sh build/clang
