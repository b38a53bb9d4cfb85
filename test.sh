#!/usr/bin/env bash
# Builds everything and runs every test. Fails on a source file that is not clang-formatted.
# JOBS=N limits the build jobs and the tests run at once (all cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/bootstrap.sh

mapfile -t sources < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' 2>/dev/null || true)
if [ ${#sources[@]} -gt 0 ]; then
  clang-format --dry-run -Werror "${sources[@]}"
fi

ctest --test-dir build --output-on-failure -j "${JOBS:-$(nproc)}"
