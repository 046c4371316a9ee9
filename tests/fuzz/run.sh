#!/usr/bin/env bash
# Builds the number-reading fuzzer with clang and runs it for a bounded time.
#   tests/fuzz/run.sh [seconds]     default 60; work files go to $TOVIK_FUZZ_DIR
# A disagreement or crash stops it and leaves crash-* in the work folder: add that input
# as a row of tests/tst_numberreading_regressions.cpp.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="${TOVIK_FUZZ_DIR:-${TMPDIR:-/tmp}/tovik-fuzz}"
seconds="${1:-60}"
# libFuzzer takes 0 as "no limit"; this script always stops.
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: seconds must be a positive number" >&2; exit 2; }
clang="${CLANGXX:-$(command -v clang++ || command -v clang++-14 || true)}"
[ -n "$clang" ] || { echo "fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }

mkdir -p "$work/corpus"
# shellcheck disable=SC2046
"$clang" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root" $(pkg-config --cflags Qt6Core) \
    "$here/fuzz_numericprefix.cpp" "$root/drill/numericprefix.cpp" \
    $(pkg-config --libs Qt6Core) -o "$work/fuzz_numericprefix"

# Seeds: the first byte picks UTF-8 (even) or UTF-16 (odd).
seed() { printf "$2" >"$work/corpus/seed-$1"; }
seed speed '\x00 6'
seed level '\x000 9'
seed exponent '\x00-12.5e+3x'
seed hex '\x00&HfF'
seed octal '\x00&o17'
seed fullwidth '\x01\x11\xff\x12\xff\x00\x30\x0e\xff\x15\xff'
# Near the ends of the double range, where mantissa and exponent pull in opposite ways.
zeros="$(printf '%0310d' 0)"
seed large "\\x001${zeros}"
seed small "\\x00.${zeros}1"
seed subnormal '\x004e-320'

cd "$work"
exec "$work/fuzz_numericprefix" -max_total_time="$seconds" -max_len=4096 \
    -dict="$here/numericprefix.dict" -print_final_stats=1 "$work/corpus"
