#!/usr/bin/env bash
# liftoff_pack --release N writes the release number into every manifest it writes (the server's and
# the shipped one); signing needs it; anything but a positive integer up to 2^53 is a bad option (exit 2)
# and nothing is written.
#   Release_test.sh <liftoff_pack>
pack=$1
source "$(dirname "$0")/TestLib.sh"

mkdir -p "$work/in/Assets/Bundle/DLL"
echo "code" > "$work/in/Assets/Bundle/DLL/HotUpdate.dll"
echo '{"version": "5", "bundles": [{"name": "dll", "builtin": true, "assets": ["Assets/Bundle/DLL"]}]}' > "$work/spec.json"
"$pack" keygen --private "$work/key" --public "$work/key.pem" > /dev/null
run() {  # <output root> <option...>
  local out=$1
  shift
  "$pack" --input "$work/in" --spec "$work/spec.json" --server "$out/server" --streaming "$out/app" "$@"
}
release_of() { grep -o '"release": [0-9]*' "$1" | grep -o '[0-9]*$'; }

# Signing without a release number, or with one that is not a positive integer up to 2^53.
expect_bad() {  # <name> <expected text> <option...>
  local name=$1 expected=$2 status=0
  shift 2
  run "$work/bad" "$@" > /dev/null 2> "$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "$name: exit status $status, not 2"
  grep -qF -- "$expected" "$work/err" || fail "$name: the error does not say \"$expected\": $(head -1 "$work/err")"
  [ ! -e "$work/bad" ] || fail "$name: the run wrote $(cd "$work/bad" && find . -type f | tr '\n' ' ')"
}
expect_bad "signing without --release" "--sign-key needs --release" --sign-key "$work/key"
for value in 0 -1 +3 " 3" 3x 1.5 "" 9007199254740993 18446744073709551616; do
  expect_bad "--release '$value'" "--release needs a positive integer" --release "$value" --sign-key "$work/key"
done

# A release number goes into the server's manifest and the shipped one.
run "$work/seven" --release 7 --sign-key "$work/key" > /dev/null
for manifest in "$work/seven/server/DefaultPackage_5.json" "$work/seven/app/DefaultPackage/DefaultPackage_5.json"; do
  [ "$(release_of "$manifest")" = 7 ] || fail "$manifest gives release $(release_of "$manifest"), not 7"
done
run "$work/highest" --release 9007199254740992 > /dev/null || fail "the highest release number was refused"
[ "$(release_of "$work/highest/server/DefaultPackage_5.json")" = 9007199254740992 ] || fail "2^53 was not written"
# An unsigned pack without one gives release 0.
run "$work/none" > /dev/null
[ "$(release_of "$work/none/app/DefaultPackage/DefaultPackage_5.json")" = 0 ] || fail "no --release did not give 0"

finish "--release is written into every manifest, needed for signing, and checked"
