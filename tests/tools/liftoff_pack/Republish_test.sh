#!/usr/bin/env bash
# A published version never changes: packing other content under a version whose manifest the server
# folder already holds fails (exit 1, naming the version and saying to raise it) and leaves every output
# folder as it was; the same content again is a harmless re-run; a raised version goes beside the old.
#   Republish_test.sh <liftoff_pack>
pack=$1
source "$(dirname "$0")/TestLib.sh"

mkdir -p "$work/in/Assets/Bundle/DLL" "$work/in/Assets/Config"
echo "code" > "$work/in/Assets/Bundle/DLL/HotUpdate.dll"
echo '{"sword": 3}' > "$work/in/Assets/Config/items.json"
echo '{"version": "2", "bundles": [{"name": "dll", "assets": ["Assets/Bundle/DLL"]},
  {"name": "config", "builtin": true, "assets": ["Assets/Config"]}]}' > "$work/spec.json"
"$pack" keygen --private "$work/key" --public "$work/key.pem" > /dev/null
run() {  # <option...>
  "$pack" --input "$work/in" --spec "$work/spec.json" --server "$work/www/PC/2" --streaming "$work/app" \
    --sign-key "$work/key" "$@"
}
listing() { (cd "$work" && find www app -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N | awk '{ $2 = ""; print }'; \
  find www app -type f -print0 | sort -z | xargs -0 sha256sum); }
contents() { (cd "$work" && find www app -type f -print0 | sort -z | xargs -0 sha256sum); }

run --release 1 > /dev/null
published=$(contents)
# The same content again: nothing changes, and the run succeeds.
run --release 1 > /dev/null 2> "$work/err" || fail "re-running the same pack failed: $(cat "$work/err")"
[ "$(contents)" = "$published" ] || fail "re-running the same pack changed the folders"

# Other content under the same version: refused, nothing touched.
echo '{"sword": 4}' > "$work/in/Assets/Config/items.json"
before=$(listing)
status=0
run --release 2 > /dev/null 2> "$work/err" || status=$?
[ "$status" -eq 1 ] || fail "other content under a published version: exit status $status, not 1"
grep -q "version 2" "$work/err" && grep -q "raise" "$work/err" || fail "the error names no version to raise: $(cat "$work/err")"
[ "$(listing)" = "$before" ] || { fail "the refused run changed the folders:"; diff <(echo "$before") <(listing) || true; }
# The same release number with other content is refused just as well (clients refuse it too).
run --release 1 > /dev/null 2>&1 && fail "other content under a published version and release was packed"

# Raised, it goes beside the published version.
run --version 3 --release 2 > /dev/null 2> "$work/err" || fail "the raised version failed: $(cat "$work/err")"
[ "$(cat "$work/www/PC/2/DefaultPackage.version")" = 3 ] || fail "the version file does not name version 3"
cmp -s <(cd "$work" && sha256sum www/PC/2/DefaultPackage_2.json www/PC/2/DefaultPackage_2.json.sig) \
  <(echo "$published" | grep -F "www/PC/2/DefaultPackage_2.json") || fail "the published version 2 changed"
[ -s "$work/www/PC/2/DefaultPackage_3.json.sig" ] || fail "version 3 was not signed"

finish "a published version is never replaced; the same pack re-runs; a raised version goes beside it"
