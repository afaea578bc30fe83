#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs"

# Fuzz targets (clang + libFuzzer): build only the fuzz_* executables and run each for a
# bounded time, from its seed corpus when one sits beside its sources ("corpus" folder next to
# the CMakeLists.txt that names the target). KESTREL_FUZZ_SECONDS=0 skips this step.
fuzz_seconds=${KESTREL_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ] && command -v clang++ >/dev/null; then
  cmake --preset fuzz
  mapfile -t fuzz_targets < <(cmake --build --preset fuzz --target help |
    grep -o '^fuzz_[A-Za-z0-9_]*' | sort -u)
  if [ "${#fuzz_targets[@]}" -gt 0 ]; then
    cmake --build --preset fuzz -j "$jobs" --target "${fuzz_targets[@]}"
    for target in "${fuzz_targets[@]}"; do
      binary=$(realpath "$(find build/fuzz -type f -name "$target" -perm -u+x | head -n 1)")
      work=$(mktemp -d)
      while IFS= read -r dir; do
        if grep -qs "$target" "$(dirname "$dir")/CMakeLists.txt"; then cp "$dir"/* "$work"/; fi
      done < <(find tests -type d -name corpus)
      echo "fuzzing $target for ${fuzz_seconds}s"
      (cd "$work" && "$binary" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$work")
      rm -rf "$work"
    done
  fi
fi

# The unit tests last, so their summary closes the output.
ctest --preset release -j "$jobs"
