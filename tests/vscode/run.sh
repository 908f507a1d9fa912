#!/bin/sh
# Runs a check of the VS Code extension in its folder (the first argument), or exits 77, which CTest
# counts as skipped, where node 20 or the extension's npm packages are missing.
set -eu
cd "$1"
shift
if ! node -e 'process.exit(process.versions.node.split(".")[0] >= 20 ? 0 : 1)' 2>/dev/null; then
  echo "skipped: no node 20 or later"
  exit 77
fi
if [ ! -x node_modules/.bin/vscode-tmgrammar-test ] || [ ! -x node_modules/.bin/vsce ]; then
  echo "skipped: the npm packages are not installed (npm install in $PWD; scripts/test.sh does it)"
  exit 77
fi
exec "$@"
