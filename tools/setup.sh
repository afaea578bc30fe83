#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the desktop front-end need.
# Idempotent: packages already present are skipped, and apt is not touched at all when
# nothing is missing. Runs as root (or through sudo when it is available).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  nlohmann-json3-dev libssl-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libtinygltf-dev
  libsdl2-dev libsdl2-ttf-dev libharfbuzz-dev libfribidi-dev libfreetype-dev libnotify-dev libstb-dev
  fonts-noto-core fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri imagemagick
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev openssl
  clang libclang-rt-14-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "setup: must run as root (or with sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: done"
