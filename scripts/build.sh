#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or $LUMIFROST_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMIFROST_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
echo "Building in $build"
cmake --build "$build" -- -j"$(nproc)" | grep -E 'error|warning|FAILED' || true
cmake --build "$build" -- -j"$(nproc)" >/dev/null
