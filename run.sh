#!/usr/bin/env bash
# Builds the program and the command (nothing else: no tests, no benchmarks) and starts the
# program. JOBS=N limits the build jobs (all cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/bootstrap.sh korvanix korvanix-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. To run without one, use: xvfb-run ./run.sh" >&2
  exit 1
fi

# Started from the project folder, so examples/ is at hand in the file dialogs; the type-curve
# files are found beside the executable.
exec build/bin/korvanix
