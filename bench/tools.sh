# SPDX-License-Identifier: MIT
# What the end-to-end benchmark scripts share, sourced with the build folder as $1: the programs of the
# build, a scratch folder removed on exit, the settings' defaults rather than the user's, and the clock.
build=${1:-build}
quimbel="$build/bin/quimbel"
generator="$build/bin/quimbel-gen"
for tool in "$quimbel" "$generator"; do
  [ -x "$tool" ] || { echo "$(basename "$0" .sh): $tool is missing; build the quimbel and quimbel-gen targets" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The settings' defaults (start 10000, interval 5, tabs), not the user's.
export QUIMBEL_CONFIG_DIR="$work/config"

now() { date +%s.%N; }
# Seconds since $1, a time `now` gave.
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

# Fresh copies of $work/source for the tool ($work/tool) and for sed ($work/sed), both read once so that
# both start from a warm page cache, and flushed: quimbel flushes what it writes (so that a crash cannot
# leave a file half written) and would otherwise pay for the copies too. Sets `files` to sed's modules.
fresh_copies() {
  rm -rf "$work/tool" "$work/sed"
  cp -r "$work/source" "$work/tool"
  cp -r "$work/source" "$work/sed"
  mapfile -t files < <(find "$work/sed" -type f \( -name '*.bas' -o -name '*.cls' -o -name '*.frm' \))
  cat "${files[@]}" "$work/tool"/*/* > /dev/null
  sync
}
