#!/usr/bin/env bash
# Installs what is missing, builds the game and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs" --target kestrel
exec ./build/release/apps/kestrel/kestrel demo "$@"
