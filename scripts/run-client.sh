#!/usr/bin/env bash
# Builds the client and runs the start-up flow offline on the bundled sample content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target liftoff_client liftoff_serve
exec build/default/apps/client/liftoff_client "$@"
