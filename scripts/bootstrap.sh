#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then configures and builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-packages.sh scripts/debian-packages.txt

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVANIX_WERROR="$werror"
cmake --build build -j "$(nproc)"
