#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds everything and runs every test: once
# in the release build and once more under the address and undefined-behaviour sanitizers.
#   KESTREL_WERROR=ON          warnings are errors (CI sets it)
#   KESTREL_SANITIZE=0         skips the sanitizer pass
#   KESTREL_FUZZ_SECONDS=0     skips the fuzz targets
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
werror=${KESTREL_WERROR:-OFF}

# The build's own rules (missing sources, test folders) and the include rules between layers,
# each first tried on small trees that break them.
scratch=$(mktemp -d)
targets_test="$PWD/cmake/KestrelTargetsTest.cmake"
(cd "$scratch" && { cmake -P "$targets_test" >/dev/null 2>&1 || cmake -P "$targets_test"; })
rm -rf "$scratch"
bash tools/check-layers-test >/dev/null || bash tools/check-layers-test
bash tools/check-layers

cmake --preset release -DKESTREL_WERROR="$werror"
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# Fuzz targets (clang + libFuzzer): build only the fuzz_* executables and run each for a
# bounded time, from its seed corpus when one sits beside its sources ("corpus" folder next to
# the CMakeLists.txt that names the target).
fuzz_seconds=${KESTREL_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ] && command -v clang++ >/dev/null; then
  cmake --preset fuzz -DKESTREL_WERROR="$werror"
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

# The unit tests again under the sanitizers (the preset leaves the benchmarks and the desktop
# front-end out: its screenshot tests ran in the release pass), last so
# their summary closes the output.
if [ "${KESTREL_SANITIZE:-1}" != 0 ]; then
  cmake --preset sanitize -DKESTREL_WERROR="$werror"
  cmake --build --preset sanitize -j "$jobs"
  ctest --preset sanitize -j "$jobs"
fi
