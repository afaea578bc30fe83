#!/usr/bin/env bash
# Installs what is missing, builds the game and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs" --target kestrel
kestrel=./build/release/apps/kestrel/kestrel
if [ "$#" -gt 0 ]; then
  exec "$kestrel" "$@"
fi
# With a display: the desktop game. Without one: level 1 played headless by the autopilot.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$kestrel" play --available; then
  exec "$kestrel" play
fi
exec "$kestrel" sim --level 1 --guns 5,3,2
