#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Headless Neovim (Debian 12's 0.7) as the client of `quimbel lsp` on one generated module of 50,000 code
# lines: formatting it with 7 spaces (most lines change) and numbering it with "Number lines (module)",
# each from the request to the edits applied in the buffer. Target: under 1 s each. The buffer written
# afterwards must hold what `quimbel indent --spaces 7` and then `quimbel number` write.
#
# Usage: bench/lsp/nvim_edits.sh [BUILD_DIR] [LINES]   (default: build, 50000; build it in Release first)
set -euo pipefail

source "$(dirname "$0")/../tools.sh" "${1:-build}"
lines=${2:-50000}
command -v nvim > /dev/null || { echo "nvim_edits: nvim is missing" >&2; exit 2; }

"$generator" --lines "$lines" --components 1 --seed 7 "$work/g" > /dev/null
module=$(find "$work/g" -name '*.bas' | head -n 1)
cp "$module" "$work/tool.bas"
export HOME="$work/home" XDG_STATE_HOME="$work/state" QUIMBEL="$quimbel" QUIMBEL_MODULE="$module"
export QUIMBEL_WRITTEN="$work/written.bas"
output=$(nvim --headless --clean -n -i NONE -c "luafile $(dirname "$0")/nvim_edits.lua" 2>&1)

"$quimbel" indent --spaces 7 "$work/tool.bas"
"$quimbel" number "$work/tool.bas"
same=yes
cmp -s "$work/written.bas" "$work/tool.bas" || same=no

printf '%s\n' "$output" | awk -v lines="$lines" -v same="$same" '
  NF == 4 {
    total = $3 + $4
    printf "%-7s %6d edits   answer %7.3f s   applied in %7.3f s   total %7.3f s   %s\n", $1, $2, $3, $4,
           total, total < 1 ? "target met (< 1 s)" : "TARGET MISSED (< 1 s)"
    if (total >= 1) missed = 1
    ++steps
    next
  }
  { print }
  END {
    printf "module of %d code lines; the written buffer %s what quimbel indent and number write\n", lines,
           same == "yes" ? "holds" : "DOES NOT HOLD"
    exit (missed || steps != 2 || same != "yes") ? 1 : 0
  }'
