#!/usr/bin/env bash
# A game logic of a team's own (own_game/), built outside the project's tree with the client's compiler
# against an installed copy of Liftoff (cmake --install of the build) with a content check of its own that
# links the installed libraries, given the four metadata libraries,
# packed and started by the client, all with the installed programs; then a second version, signed and
# served by the installed content server, is fetched and started in host mode (the steps of
# docs/OWN_GAME.md).
#   OwnGame_test.sh <checkout> <build folder> <compiler>
set -euo pipefail
checkout=$1 build=$2 cxx=$3
work=$(mktemp -d)
server_pid=
trap '[ -z "$server_pid" ] || kill "$server_pid" 2> /dev/null || true; rm -rf "$work"' EXIT
cp -r "$checkout/tests/apps/client/own_game" "$work/game"

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }
bin=$work/prefix/bin
for tool in liftoff_client liftoff_pack liftoff_serve liftoff_metadata_gen; do
  [ -x "$bin/$tool" ] || { echo "cmake --install did not install bin/$tool"; exit 1; }
done
cmake -S "$work/game" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }

# The team's own content check, a program linked against the installed libraries.
"$work/build/levels_check" "$work/game/assets/Assets/Config/levels.json" > "$work/check.log" \
  || { echo "the content check failed: $(cat "$work/check.log")"; exit 1; }
grep -q "2 levels, 0 bad" "$work/check.log" || { echo "the content check says: $(cat "$work/check.log")"; exit 1; }

dll="$work/game/assets/Assets/Bundle/DLL"
mkdir -p "$dll"
cp "$work/build/HotUpdate.dll" "$dll/"
"$bin/liftoff_metadata_gen" "$dll"
"$bin/liftoff_pack" --input "$work/game/assets" --spec "$work/game/spec.json" --server "$work/server/PC/1" \
  --streaming "$work/app/StreamingAssets" --resources "$work/app/Data/Resources" --release 1 > /dev/null

failed=0
expect_lines() {  # <log> <line>...
  local log=$1
  shift
  for line in "$@"; do
    grep -qF -- "$line" "$log" || { echo "missing from the client's log: $line"; failed=1; }
  done
}
run_client() {  # <log> <option>...
  local log=$1 status=0
  shift
  (cd "$work/run" && timeout 60 "$bin/liftoff_client" --app "$work/app" --user "$work/user" --frames 1200 "$@" \
    < /dev/null > "$log" 2>&1) || status=$?
  [ "$status" -eq 0 ] || { echo "the client exited with status $status"; failed=1; }
}

mkdir "$work/run"
run_client "$work/client.log" --mode offline
expect_lines "$work/client.log" "OwnGame: started" "OwnGame: level Harbour with 3 stars" \
  "OwnGame: level Summit with 1 stars" "OwnGame: banner #0080ff" "OwnGame: debugger placed: True"
if [ "$failed" -ne 0 ]; then echo "client log:"; cat "$work/client.log"; exit 1; fi

# Version 2: other levels, signed, on the server only; the game version text is written without a line feed.
sed -i 's/"stars": 1/"stars": 2/' "$work/game/assets/Assets/Config/levels.json"
sed 's/"version": "1"/"version": "2"/; s/"builtin": true/"builtin": false/g' "$work/game/spec.json" > "$work/spec-2.json"
mkdir -m 700 "$work/keys"
"$bin/liftoff_pack" keygen --private "$work/keys/my_game.key" --public "$work/app/Data/ManifestKeys.pem" > /dev/null
"$bin/liftoff_pack" --input "$work/game/assets" --spec "$work/spec-2.json" --server "$work/server/PC/2" \
  --release 2 --sign-key "$work/keys/my_game.key" > /dev/null
printf 2 > "$work/server/version.txt"
"$bin/liftoff_serve" --root "$work/server" --port-file "$work/port" > "$work/serve.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
url=http://127.0.0.1:$(cat "$work/port")
run_client "$work/host.log" --mode host --server "$url" --version-url "$url/version.txt" --yes
expect_lines "$work/host.log" "一共发现了1个资源需要更新下载。" "OwnGame: level Summit with 2 stars"
if [ "$failed" -ne 0 ]; then echo "client log:"; cat "$work/host.log"; exit 1; fi
echo "the team's own game logic was built outside the tree, packed, loaded and started, then updated from a server"
