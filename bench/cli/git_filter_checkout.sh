#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `git checkout` of a generated project of 600 modules (200,000 code lines, stored without line numbers as
# the filter stores them) with no filter, with the one-shot filter (`quimbel filter smudge`, a program per
# file) and with the long-running filter process (`quimbel filter process`, one program for the checkout).
# Target: the process filter within 3 times the checkout without a filter, best of three checkouts each
# (the one-shot filter runs once: it is the slow way this replaces).
#
# Usage: bench/cli/git_filter_checkout.sh [BUILD_DIR]   (default: build; build it in Release first)
set -euo pipefail

source "$(dirname "$0")/../tools.sh" "${1:-build}"
quimbel=$(realpath "$quimbel")
"$generator" --lines 200000 --components 600 --seed 5 "$work/source" > /dev/null

repository="$work/repository"
git init -q "$repository"
cp -r "$work/source/." "$repository/"
cd "$repository"
git config user.name bench
git config user.email bench@example.invalid
git config core.autocrlf false
printf '*.%s filter=vbnumbers -text\n' bas cls frm ctl pag dob dsr > .gitattributes
# Each way is given on git's command line; the repository itself configures none.
none=()
oneshot=(-c "filter.vbnumbers.clean=$quimbel filter clean --stdin-filename %f"
         -c "filter.vbnumbers.smudge=$quimbel filter smudge --stdin-filename %f")
process=(-c "filter.vbnumbers.process=$quimbel filter process")
git "${process[@]}" add -A
git commit -qm fontes

# Seconds a checkout of every file takes with the git options given (after the files are removed).
checkout() {
  git ls-files -z | xargs -0 rm -f
  local start
  start=$(now)
  git "$@" checkout -q -- .
  since "$start"
}

none_times=()
process_times=()
for run in 1 2 3; do
  none_times+=("$(checkout "${none[@]}")")
  process_times+=("$(checkout "${process[@]}")")
  # What the filter checked out is what git holds: nothing to add.
  [ -z "$(git "${process[@]}" status --porcelain)" ] || { echo "the process filter's checkout differs from the repository" >&2; exit 1; }
done
oneshot_time=$(checkout "${oneshot[@]}")
[ -z "$(git "${process[@]}" status --porcelain)" ] || { echo "the one-shot filter's checkout differs from the repository" >&2; exit 1; }

awk -v n="$(best "${none_times[@]}")" -v o="$oneshot_time" -v p="$(best "${process_times[@]}")" 'BEGIN {
  ratio = p / n
  printf "git checkout of 600 modules, no filter         %6.3f s\n", n
  printf "with quimbel filter smudge (a program a file)  %6.3f s   (%.1fx)\n", o, o / n
  printf "with quimbel filter process                    %6.3f s   (%.2fx; target <= 3x: %s)\n", p, ratio, ratio <= 3 ? "met" : "MISSED"
  exit ratio <= 3 ? 0 : 1
}'
