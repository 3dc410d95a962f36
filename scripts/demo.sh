#!/usr/bin/env bash
# The main job: builds what is needed and publishes the demo site (default ./demo-site).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMIFROST_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
exec "$build/bin/lumifrost" demo "$@"
