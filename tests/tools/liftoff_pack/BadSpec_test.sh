#!/usr/bin/env bash
# A spec that liftoff_pack cannot read, or whose package every client would refuse, fails the run with
# exit status 1 and the reason (the place of a syntax error, the unknown key, the known storage ways, the
# client's own reason), signs nothing and creates no output folder; the same spec made sound packs.
#   BadSpec_test.sh <liftoff_pack>
pack=$1
source "$(dirname "$0")/TestLib.sh"

mkdir -p "$work/in/Assets/Bundle/DLL" "$work/in/Assets/Config"
echo "code" > "$work/in/Assets/Bundle/DLL/HotUpdate.dll"
echo '{"sword": 3}' > "$work/in/Assets/Config/items.json"
"$pack" keygen --private "$work/key" --public "$work/key.pem" > /dev/null

# spec <top-level members> <second bundle's members>: a spec of two bundles, one member a line.
spec() {
  printf '{"package": "DefaultPackage",\n "version": "4",%s\n "bundles": [\n' "$1"
  printf '  {"name": "dll", "storage": "stream", "assets": ["Assets/Bundle/DLL"]},\n'
  printf '  {"name": "config", %s}]}\n' "$2"
}
good='"assets": ["Assets/Config"]'

# case <name> <expected text on standard error> <spec text>
number=0
case_() {
  local name=$1 expected=$2 status=0
  number=$((number + 1))
  printf '%s' "$3" > "$work/spec-$number.json"
  "$pack" --input "$work/in" --spec "$work/spec-$number.json" --server "$work/out-$number/server" \
    --streaming "$work/out-$number/app" --release 1 --sign-key "$work/key" > "$work/stdout" 2> "$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
  grep -qF -- "$expected" "$work/err" || fail "$name: the error does not say \"$expected\": $(cat "$work/err")"
  ! grep -q "signed" "$work/stdout" || fail "$name: the run signed"
  [ ! -e "$work/out-$number" ] || fail "$name: the run wrote $(cd "$work/out-$number" && find . -type f | tr '\n' ' ')"
}

case_ "an unknown key of the spec" 'The package spec has an unknown key "buildin"' \
  "$(spec ' "buildin": true,' "$good")"
case_ "an unknown key of a bundle" 'Bundle 2 ("config") of the package spec has an unknown key "buildin"' \
  "$(spec '' "\"buildin\": true, $good")"
case_ "a missing comma" 'not valid JSON: line 5, column 48: ' \
  "$(spec '' '"storage": "plain" "assets": ["Assets/Config"]')"
case_ "a spec cut short" 'not valid JSON: line 2, column 16: ' '{"package": "DefaultPackage",
 "version": "4"'
case_ "an unknown storage way" 'unknown storage way "xor" (the storage ways are plain, header, stream, memory)' \
  "$(spec '' "\"storage\": \"xor\", $good")"
case_ "a member of the wrong kind" '"builtin" is not true or false' \
  "$(spec '' "\"builtin\": \"yes\", $good")"
# Clients refuse these manifests; the tool gives their reason.
case_ "an asset in two bundles" 'The manifest lists the asset Assets/Config/items.json twice.' \
  "$(spec '' '"assets": ["Assets/Config/items.json"]}, {"name": "more", "assets": ["Assets/Config"]')"
case_ "a bundle that holds its game logic twice" 'The manifest lists the asset Assets/Bundle/DLL/HotUpdate.dll twice.' \
  "$(spec '' '"assets": ["Assets/Bundle/DLL", "Assets/Bundle/DLL/HotUpdate.dll"]')"
case_ "a version with a blank at its end" 'it begins or ends with a blank' \
  "$(spec '' "$good" | sed 's/"version": "4"/"version": "4 "/')"

# The sound spec packs and signs.
printf '%s' "$(spec '' "$good")" > "$work/good.json"
"$pack" --input "$work/in" --spec "$work/good.json" --server "$work/good/server" --release 1 --sign-key "$work/key" \
  > /dev/null 2> "$work/err" || fail "the sound spec failed: $(cat "$work/err")"
[ -s "$work/good/server/DefaultPackage_4.json.sig" ] || fail "the sound spec was not signed"

finish "bad specs fail with their reason and write nothing; the sound one packs"
