#!/usr/bin/env bash
# Installs every Debian and npm package the project needs, only when missing.
# Idempotent and quiet when everything is already there; uses sudo only when not root.
set -euo pipefail

cd "$(dirname "$0")/.."

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format
  qt6-base-dev qt6-svg-dev libgl-dev
  libfreetype-dev libfontconfig-dev fontconfig
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  chromium
  fonts-font-awesome fonts-material-design-icons-iconfont fonts-dejavu-core
  python3 python3-fonttools python3-brotli
  rapidjson-dev nlohmann-json3-dev
  xdg-utils
  poppler-utils
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libebur128-dev ffmpeg sox
  libwebp-dev fonts-liberation
  firefox-esr webkit2gtk-driver xvfb xauth pulseaudio
)

# Node.js may come from another source with npm bundled; Debian's npm conflicts with it.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  DEBIAN_PACKAGES+=(nodejs npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for pkg in "${DEBIAN_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages are pinned in package.json / package-lock.json; install only when
# node_modules does not match the lock file.
lock_hash() {
  cat package.json package-lock.json 2>/dev/null | sha256sum | cut -d' ' -f1
}
if [ -f package.json ]; then
  stamp=node_modules/.install-stamp
  if [ "$(lock_hash)" != "$(cat "$stamp" 2>/dev/null || true)" ]; then
    echo "Installing npm packages"
    if [ -f package-lock.json ]; then
      npm ci --no-audit --no-fund --loglevel=error >/dev/null
    else
      npm install --no-audit --no-fund --loglevel=error >/dev/null
    fi
    lock_hash > "$stamp"
  fi
fi
