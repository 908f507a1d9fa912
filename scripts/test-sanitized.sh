#!/usr/bin/env bash
# Builds the readers of users' files and the code engine with AddressSanitizer and UndefinedBehaviorSanitizer
# (QUIMBEL_SANITIZE) in build-sanitize/, then replays every fuzz corpus and runs the tests of the syntax
# library, the file layer, the code engine and the transforms there. Any error a sanitizer finds fails the
# run. `scripts/test.sh` runs it after the suite; QUIMBEL_SANITIZE_ALL=1 builds and runs the whole suite so.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize
cmake -S . -B "$build" -G Ninja -DQUIMBEL_SANITIZE=ON > /dev/null
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
if [ "${QUIMBEL_SANITIZE_ALL:-0}" = 1 ]; then
  cmake --build "$build"
  exec ctest --test-dir "$build" --output-on-failure --parallel 2
fi
tests=(syntax_test files_test host_test transform_test)
replays=(fuzz_module_replay fuzz_project_replay fuzz_form_replay fuzz_infofile_replay fuzz_like_replay
         fuzz_placeholders_replay)
cmake --build "$build" --target "${tests[@]}" "${replays[@]}"
ctest --test-dir "$build" --output-on-failure -R '^Fuzz\.'
for test in "${tests[@]}"; do
  "$build/bin/$test" --gtest_brief=1
done
