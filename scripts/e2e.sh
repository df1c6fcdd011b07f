#!/usr/bin/env bash
# Runs the client end to end on the sample content: offline on the shipped package, then in host mode
# against a local content server with every box confirmed. Each run must reach the game logic's start.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
client=$build/apps/client/liftoff_client
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

expect_started() {  # log file
  if ! grep -q "Entry.Start: game logic running" "$1"; then
    echo "e2e: the game logic did not start; log follows"; cat "$1"; return 1
  fi
}

cp -r $build/samples/app "$work/app"

echo "e2e: offline run on the shipped package"
timeout 60 "$client" --mode offline --app "$work/app" --user "$work/user-offline" --frames 3000 > "$work/offline.log" 2>&1 < /dev/null
expect_started "$work/offline.log"

echo "e2e: host run against a content server on 127.0.0.1"
$build/tools/liftoff_serve --root $build/samples/server --port-file "$work/port" > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
timeout 60 "$client" --mode host --server "http://127.0.0.1:$port" --app "$work/app" --user "$work/user-host" --yes \
  --frames 3000 > "$work/host.log" 2>&1 < /dev/null
expect_started "$work/host.log"
grep -q "一共发现了1个资源需要更新下载。" "$work/host.log" || { echo "e2e: the host run downloaded nothing"; cat "$work/host.log"; exit 1; }
echo "2 passed, 0 failed"
