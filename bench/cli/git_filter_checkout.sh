#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `git checkout` of a generated project of 600 modules (200,000 code lines, stored without line numbers as
# the filter stores them) with no filter, with the one-shot filter (`quimbel filter smudge`, a program per
# file) and with the long-running filter process (`quimbel filter process`, one program for the checkout).
# Target: the process filter within 3 times the checkout without a filter (wall clock), best of five
# checkouts each (the one-shot filter runs once: it is the slow way this replaces). The processor time
# of git and the filters beside it moves less with what else the machine runs.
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

# A checkout of every file with the git options given (after the files are removed): its seconds, wall
# clock and then processor time (git and the filters it starts), as "wall cpu".
checkout() {
  git ls-files -z | xargs -0 rm -f
  local TIMEFORMAT='%R %U %S'
  { time git "$@" checkout -q -- . 2>/dev/null; } 2>&1 | awk '{ print $1, $2 + $3 }'
}

# Best of five, turn about, so that a busy moment of the machine weighs on both alike.
none_wall=() none_cpu=() process_wall=() process_cpu=()
for run in 1 2 3 4 5; do
  read -r wall cpu < <(checkout "${none[@]}")
  none_wall+=("$wall") none_cpu+=("$cpu")
  read -r wall cpu < <(checkout "${process[@]}")
  process_wall+=("$wall") process_cpu+=("$cpu")
  # What the filter checked out is what git holds: nothing to add.
  [ -z "$(git "${process[@]}" status --porcelain)" ] || { echo "the process filter's checkout differs from the repository" >&2; exit 1; }
done
read -r oneshot_wall oneshot_cpu < <(checkout "${oneshot[@]}")
[ -z "$(git "${process[@]}" status --porcelain)" ] || { echo "the one-shot filter's checkout differs from the repository" >&2; exit 1; }

awk -v n="$(best "${none_wall[@]}")" -v nc="$(best "${none_cpu[@]}")" -v o="$oneshot_wall" -v oc="$oneshot_cpu" \
    -v p="$(best "${process_wall[@]}")" -v pc="$(best "${process_cpu[@]}")" 'BEGIN {
  ratio = p / n
  printf "git checkout of 600 modules                    wall       processor\n"
  printf "no filter                                      %6.3f s   %6.3f s\n", n, nc
  printf "quimbel filter smudge (a program a file)       %6.3f s   %6.3f s   (%.1fx, %.1fx)\n", o, oc, o / n, oc / nc
  printf "quimbel filter process                         %6.3f s   %6.3f s   (%.2fx, %.2fx; target <= 3x: %s)\n", p, pc, ratio, pc / nc, ratio <= 3 ? "met" : "MISSED"
  exit ratio <= 3 ? 0 : 1
}'
