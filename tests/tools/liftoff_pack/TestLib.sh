# Sourced by the liftoff_pack tests: strict mode, a scratch folder removed at exit, and the failure count.
#   pack=<liftoff_pack>; work=<scratch folder>; fail <text> prints the text and marks the test failed;
#   finish <text> prints the text when nothing failed and exits with the result.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$1"; failed=1; }
finish() {
  [ "$failed" -eq 0 ] && echo "$1"
  exit $failed
}
