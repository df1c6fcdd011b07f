#!/usr/bin/env bash
# --help on each program and script prints its usage on standard output, exits 0 and does nothing else:
# it writes no file into the folder it runs in and builds, tests and installs nothing (cmake, ctest and
# apt-get are stand-ins here that leave a mark when called).
#   Help_test.sh <source folder> <client> <liftoff_pack> <liftoff_serve> <liftoff_metadata_gen>
set -euo pipefail
source_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/cwd"
for tool in cmake ctest apt-get dpkg-query; do
  printf '#!/bin/sh\necho %s >> "%s/called"\nexit 1\n' "$tool" "$work" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

failed=0
expect_help() {  # <name> <command...>
  local name=$1 status=0
  shift
  (cd "$work/cwd" && PATH="$work/bin:$PATH" timeout 10 "$@" --help > "$work/out" 2> "$work/err") || status=$?
  local why=""
  [ "$status" -eq 0 ] || why="exit status $status"
  head -n 1 "$work/out" | grep -q '^usage: ' || why="${why:+$why, }no usage on standard output"
  [ -z "$(ls -A "$work/cwd")" ] || why="${why:+$why, }left $(ls -A "$work/cwd" | head -3 | tr '\n' ' ')"
  [ ! -e "$work/called" ] || why="${why:+$why, }called $(sort -u "$work/called" | tr '\n' ' ')"
  if [ -n "$why" ]; then
    echo "$name --help: $why"
    failed=1
  else
    echo "$name --help: usage, exit 0, nothing else"
  fi
  rm -rf "$work/called" "$work/cwd" && mkdir "$work/cwd"
}

expect_help liftoff_client "$1"
expect_help liftoff_pack "$2"
expect_help liftoff_serve "$3"
expect_help liftoff_metadata_gen "$4"
expect_help run-client.sh bash "$source_dir/scripts/run-client.sh"
expect_help test.sh bash "$source_dir/scripts/test.sh"
expect_help lint.sh bash "$source_dir/scripts/lint.sh"
exit $failed
