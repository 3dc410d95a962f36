#!/usr/bin/env bash
# Builds webruntime/lumifrost-player.min.js and .css from webruntime/src/ (see build-web.mjs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec node "$root/scripts/build-web.mjs" "$@"
