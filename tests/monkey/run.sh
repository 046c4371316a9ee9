#!/usr/bin/env bash
# Random use under AddressSanitizer and UndefinedBehaviorSanitizer: builds the monkey test
# in a sanitizer tree of its own and runs it with more steps than the plain test does.
#   tests/monkey/run.sh [BUILD_DIR]     default: build-asan beside the sources
#   TOVIK_MONKEY_STEPS (default 3000) and TOVIK_MONKEY_SEED as for tst_monkey
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build-asan}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIK_SANITIZE=ON \
    -DTOVIK_WARNINGS_AS_ERRORS="${TOVIK_WARNINGS_AS_ERRORS:-OFF}" \
    >/dev/null
cmake --build "$build" --target tst_monkey --parallel

export QT_QPA_PLATFORM=offscreen
export TOVIK_SOURCE_DIR="$root"
export TOVIK_DATA_DIR="$build/data"
export TOVIK_MONKEY_STEPS="${TOVIK_MONKEY_STEPS:-3000}"
# Any report, leaks included, fails the run.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$build/tests/tst_monkey"
