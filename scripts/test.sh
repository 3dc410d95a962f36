#!/usr/bin/env bash
# The one test command: installs, builds and runs every test (unit, Qt offscreen, browser).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMIFROST_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
