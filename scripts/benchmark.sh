#!/usr/bin/env bash
# Packing speed of the native builder against gzip -1 (the same deflate level)
# on the same files, measured in the same run; prints the ratio.
#   bash scripts/benchmark.sh [size in MB, default 64]
# Uses an optimised build of devudo-build of its own (build/bench), without
# the sanitizers of the test build; the stub is any small file, since the
# program's bytes are only copied.
set -euo pipefail
source "$(dirname "$0")/common.sh"

size_mb=${1:-64}
bench="$build/bench"
[ -f "$bench/build.ninja" ] || cmake -S "$root" -B "$bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$bench" --target devudo-build >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/set/files"
# Text-like data that compresses about as well as program files do, and some
# that does not compress at all.
set +o pipefail  # the last head cuts base64 off mid-stream
head -c $((size_mb * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 -w 76 | head -c $((size_mb * 1024 * 1024)) \
    >"$work/set/files/text.dat"
set -o pipefail
head -c $((size_mb * 1024 * 1024 / 4)) /dev/urandom >"$work/set/files/random.bin"
printf 'files\\text.dat\r\nfiles\\random.bin\r\n' >"$work/set/bench.fs"
printf 'tytul=Benchmark\r\n' >"$work/set/bench.bt"
head -c 200000 /dev/urandom >"$work/stub.exe"

now() { date +%s.%N; }
best() {  # the best of three runs of a command, in seconds
    local best_time=""
    for _ in 1 2 3; do
        local start end took
        start=$(now)
        "$@" >/dev/null
        end=$(now)
        took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        if [ -z "$best_time" ] || awk -v t="$took" -v b="$best_time" 'BEGIN { exit !(t < b) }'; then best_time=$took; fi
    done
    echo "$best_time"
}
gzip_both() { gzip -1 -c "$work/set/files/text.dat" >/dev/null && gzip -1 -c "$work/set/files/random.bin" >/dev/null; }

ours=$(best "$bench/devudo-build" "$work/set/bench.fs" --stub "$work/stub.exe" -o "$work/out.exe")
peer=$(best gzip_both)
in_bytes=$(( $(stat -c %s "$work/set/files/text.dat") + $(stat -c %s "$work/set/files/random.bin") ))
out_bytes=$(stat -c %s "$work/out.exe")
printf 'input: %d MB in two files; installer: %d bytes\n' "$((in_bytes / 1024 / 1024))" "$out_bytes"
awk -v n="$in_bytes" -v ours="$ours" -v peer="$peer" 'BEGIN {
    printf "devudo-build: %.3f s (%.1f MB/s)\n", ours, n / 1048576 / ours
    printf "gzip -1:      %.3f s (%.1f MB/s)\n", peer, n / 1048576 / peer
    printf "ratio devudo-build / gzip -1: %.2f (below 1: faster than gzip)\n", ours / peer
}'
