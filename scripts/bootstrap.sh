#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then configures and builds the
# given targets (all when none are given) with JOBS build jobs (all cores when unset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-packages.sh scripts/debian-packages.txt

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVANIX_WERROR="$werror"
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build build -j "${JOBS:-$(nproc)}" "${targets[@]}"
