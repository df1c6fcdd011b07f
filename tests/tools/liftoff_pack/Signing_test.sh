#!/usr/bin/env bash
# liftoff_pack keygen writes a key pair (the private file for its owner only) and never replaces a key;
# --sign-key writes the manifest's signature file, which the OpenSSL command-line tool verifies over
# the manifest's bytes; an unusable key fails the run before any output is written.
#   Signing_test.sh <liftoff_pack>
pack=$1
source "$(dirname "$0")/TestLib.sh"

"$pack" keygen --private "$work/key" --public "$work/key.pem" > /dev/null
[ "$(stat -c %a "$work/key")" = 600 ] || fail "the private key file is readable by others: $(stat -c %a "$work/key")"
grep -q "BEGIN PUBLIC KEY" "$work/key.pem" || fail "no public key block"
before=$(sha256sum < "$work/key")
if "$pack" keygen --private "$work/key" --public "$work/other.pem" 2> /dev/null; then fail "keygen replaced a key"; fi
[ "$(sha256sum < "$work/key")" = "$before" ] || fail "the private key changed"
if "$pack" keygen --private "$work/k2" 2> /dev/null; then fail "keygen without --public succeeded"; fi

mkdir -p "$work/in/Assets/Bundle/DLL"
echo "code" > "$work/in/Assets/Bundle/DLL/HotUpdate.dll"
echo '{"package": "DefaultPackage", "version": "7", "bundles": [{"name": "dll", "assets": ["Assets/Bundle/DLL"]}]}' \
  > "$work/spec.json"
run() { "$pack" --input "$work/in" --spec "$work/spec.json" --server "$work/server" --release 1 --sign-key "$1"; }

# A public key is no signing key: nothing is written.
if run "$work/key.pem" 2> "$work/err"; then fail "a public key signed"; fi
grep -q "public key" "$work/err" || fail "no reason given: $(cat "$work/err")"
[ ! -e "$work/server" ] || fail "the failed run wrote $(ls "$work/server")"

run "$work/key" > /dev/null
manifest=$work/server/DefaultPackage_7.json
[ -s "$manifest.sig" ] || fail "no signature file"
{ printf 'liftoff-sha256-ed25519:'; openssl dgst -sha256 -binary "$manifest"; } > "$work/statement"
base64 -d "$manifest.sig" > "$work/signature.bin"
openssl pkeyutl -verify -pubin -inkey "$work/key.pem" -rawin -in "$work/statement" -sigfile "$work/signature.bin" \
  > /dev/null || fail "the signature does not verify with the public key"
finish "keygen and --sign-key write keys and signatures that verify"
