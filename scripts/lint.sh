#!/usr/bin/env bash
# The lint stage: every C++ file of the tree in the house format (clang-format, .clang-format), and
# clang-tidy's checks of .clang-tidy clean on the system's code, the client and the tools, read through
# the compile commands of the build folder given (the clang preset's, by default). The builds themselves
# warn of conversions (-Wconversion -Wsign-conversion) as errors in the default and clang presets.
set -euo pipefail
case "${1-}" in --help | -h)
  echo "usage: scripts/lint.sh [BUILD_DIR]"
  echo "Checks the format of every C++ file and runs clang-tidy on src/, apps/ and tools/ with the"
  echo "compile commands of BUILD_DIR (default: build/clang, made by the clang preset)."
  exit 0 ;;
esac
cd "$(dirname "$0")/.."
build=${1:-build/clang}

echo "== format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== clang-tidy"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing: configure that build first (cmake --preset clang)" >&2
  exit 1
fi
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$PWD/(src|apps|tools)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2
  echo "lint: clang-tidy found the problems above (whole log: $build/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: clean"
