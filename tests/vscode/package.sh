#!/bin/sh
# Packs the extension into OUT/quimbel.vsix, run in the extension's folder, and checks what the package
# holds: what VS Code loads and the language client, not the tests or the development packages.
set -eu
vsix=$1/quimbel.vsix
rm -f "$vsix"
node_modules/.bin/vsce package --out "$vsix"
python3 - "$vsix" <<'PY'
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
needed = ["extension/package.json", "extension/extension.js", "extension/language-configuration.json",
          "extension/syntaxes/vb6.tmLanguage.json", "extension/LICENSE.txt",
          "extension/node_modules/vscode-languageclient/node.js"]
missing = [name for name in needed if name not in names]
unwanted = [name for name in names if name.startswith(("extension/test/", "extension/node_modules/@vscode/vsce/",
            "extension/node_modules/vscode-tmgrammar-test/")) or name.endswith(".vsix")]
for name in missing:
    print("missing from the package:", name)
for name in unwanted:
    print("not for the package:", name)
sys.exit(1 if missing or unwanted else 0)
PY
