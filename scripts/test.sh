#!/usr/bin/env bash
# Builds Quimbel and runs every test (unit, widget and end-to-end) headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# quimbel.exe for Windows, its zip and installer; the suite runs it under Wine beside the Linux build. The
# libraries for Windows are built once into the cache folder that build-windows.sh names.
scripts/build-windows.sh --build-dir build-windows
cmake -S . -B build -G Ninja -DQUIMBEL_WINDOWS_BUILD_DIR="$PWD/build-windows"
cmake --build build
# The VS Code extension's tests need npm packages; they are kept in editors/vscode/node_modules, so that
# a second run installs nothing. Without npm those tests are skipped.
if command -v npm >/dev/null 2>&1; then
  (cd editors/vscode && npm install --no-audit --no-fund) || echo "npm install failed: the VS Code tests are skipped"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel 2
