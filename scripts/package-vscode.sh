#!/usr/bin/env bash
# Packs the VS Code extension once per platform, each carrying its quimbel program in server/, so that it
# finds its language server without any setting:
#   quimbel-<version>-win32-x64.vsix  quimbel.exe and its DLLs (a Windows build: scripts/build-windows.sh)
#   quimbel-<version>-linux-x64.vsix  quimbel and libquimbel_ide.so as installed (Qt 6 Core and
#                                     libeditorconfig come from the system, as the Debian package has them)
#
#   scripts/package-vscode.sh [LINUX-BUILD [WINDOWS-BUILD [OUT]]]     (build, build-windows, build)
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "${1:-build}")
windows=$(realpath "${2:-build-windows}")
out=$(realpath -m "${3:-build}")
mkdir -p "$out"
cd editors/vscode
[ -d node_modules ] || npm install --no-audit --no-fund
version=$(node -p "require('./package.json').version")
trap 'rm -rf server' EXIT
pack() {
  node_modules/.bin/vsce package --target "$1" --out "$out/quimbel-$version-$1.vsix"
}
rm -rf server && mkdir server
cp "$windows"/bin/quimbel.exe "$windows"/bin/*.dll server/
pack win32-x64
# The installed layout, whose program finds its library relative to itself.
rm -rf server && mkdir -p server/bin server/lib/quimbel
stage=$(mktemp -d)
cmake --install "$linux" --prefix "$stage" >/dev/null
cp "$stage"/bin/quimbel server/bin/
cp "$stage"/lib/quimbel/libquimbel_ide.so server/lib/quimbel/
rm -rf "$stage"
pack linux-x64
