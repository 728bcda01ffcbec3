#!/usr/bin/env bash
# Fuzzes every reader of outside bytes: builds the libFuzzer targets with clang
# (ASan + UBSan) in build-fuzz and runs each for the given seconds (default 20)
# on a copy of its seeds. An allocation above the malloc limit counts as a
# finding, as do a crash, a sanitizer report, a leak, a timeout or running out
# of memory; any finding makes the exit status non-zero and leaves the input in
# build-fuzz/fuzz-run/<Target>/.
#   scripts/fuzz.sh [seconds]            install clang if missing, build, run
#   scripts/fuzz.sh --build              install clang if missing, build only
#   scripts/fuzz.sh --no-build [seconds] run what is built
#   scripts/fuzz.sh --list               the targets' names
# DEVUDO_FUZZ_TARGETS (names separated by blanks) runs only those targets;
# DEVUDO_FUZZ_RUNS stops each target after that many executions as well.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_build="${DEVUDO_FUZZ_BUILD_DIR:-$root/build-fuzz}"

targets=(PackageReaderFuzz CertificateTableFuzz UninstallRecordFuzz CommandLineFuzz RegistryLineFuzz
         DefinitionSetFuzz PropsFuzz BitmapCheckFuzz SegmentedInflateFuzz)
[ -n "${DEVUDO_FUZZ_TARGETS:-}" ] && read -r -a targets <<<"$DEVUDO_FUZZ_TARGETS"

build=1 run=1
case "${1:-}" in
    --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
    --build) run=0; shift ;;
    --no-build) build=0; shift ;;
esac
seconds="${1:-20}"

# Debian 12's clang is 14; libFuzzer's runtime is a separate package.
clang_packages=(clang libclang-rt-14-dev)
install_clang() {
    local missing=() p sudo_cmd=()
    for p in "${clang_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

if [ "$build" -eq 1 ]; then
    install_clang
    # -O1 with line tables only, the usual flags for sanitised fuzzing: the
    # build is the longest chain of the test run.
    [ -f "$fuzz_build/build.ninja" ] ||
        cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVUDO_FUZZ=ON \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    # Niced: as a test it builds while other tests run.
    nice -n 10 cmake --build "$fuzz_build" --parallel "$(nproc)" --target "${targets[@]}"
fi
[ "$run" -eq 1 ] || exit 0

# What a finding looks like in libFuzzer's output, most telling first.
finding_of() {
    local log=$1
    if grep -q 'malloc limit\|out-of-memory (malloc' "$log"; then echo "allocation above the limit"
    elif grep -q 'libFuzzer: out-of-memory' "$log"; then echo "out of memory"
    elif grep -q 'libFuzzer: timeout' "$log"; then echo "timeout"
    elif grep -q 'LeakSanitizer' "$log"; then echo "leak"
    elif grep -q 'does not hold' "$log"; then echo "invariant broken"
    elif grep -q 'AddressSanitizer\|runtime error' "$log"; then echo "sanitizer report"
    else echo "crash"
    fi
}

failed=0
printf '%-22s %12s %8s  %s\n' target executions corpus result
for target in "${targets[@]}"; do
    work="$fuzz_build/fuzz-run/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    cp "$root/tests/fuzz/corpus/$target/"* "$work/corpus/"
    seeds="$fuzz_build/tests/fuzz/seeds/$target"
    [ -d "$seeds" ] && cp "$seeds/"* "$work/corpus/"
    limits=(-rss_limit_mb=1024 -malloc_limit_mb=64 -timeout=10 -max_len=4096)
    [ -n "${DEVUDO_FUZZ_RUNS:-}" ] && limits+=(-runs="$DEVUDO_FUZZ_RUNS")
    status=0
    (cd "$work" && nice -n 10 "$fuzz_build/tests/fuzz/$target" "${limits[@]}" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$work/" corpus) >"$work/fuzz.log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -1)
    if [ -z "$executions" ]; then  # a finding ends the run before the final statistics
        executions=$(grep -o '^#[0-9]*' "$work/fuzz.log" | tail -1 | tr -d '#')
    fi
    corpus=$(find "$work/corpus" -type f | wc -l)
    if [ "$status" -eq 0 ]; then
        result=ok
    else
        result="FAILED: $(finding_of "$work/fuzz.log") ($work)"
        failed=1
    fi
    printf '%-22s %12s %8s  %s\n' "$target" "${executions:-?}" "$corpus" "$result"
    if [ "$status" -ne 0 ]; then
        grep -B2 -A12 -m1 'ERROR\|does not hold\|runtime error' "$work/fuzz.log" | sed 's/^/    /' >&2 || true
    fi
done
exit "$failed"
