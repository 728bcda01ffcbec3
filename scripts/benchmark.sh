#!/usr/bin/env bash
# Devudo against NSIS (SetCompressor zlib) on the same payloads, in one run:
# build (devudo-build natively, devudo.exe /build under Wine, makensis),
# silent install and silent removal under the private Wine, the installed
# bytes compared with the payload. Prints one table of medians: times, peak
# memory, sizes, ratios Devudo/NSIS, and the machine's load.
#
#   bash scripts/benchmark.sh [--mixed-mb N] [--files N] [--large-mb N] [--tree-files N] [--repeat N]
#   bash scripts/benchmark.sh --tiny     # a few MB, once: correctness only (CI)
#
# The payloads are made from fixed seeds: "mixed" is N files, about 61% of
# the bytes text-like and 39% random; "large" is one file of both kinds in
# stretches; "tree" is many small files in three levels of folders, listed
# as one folder (NSIS: File /r); "small" is the same files in one folder, listed
# one by one. Runs are interleaved (NSIS, then Devudo, in every round) and
# repeated; the table shows the median. Timings are printed, never judged:
# the script fails only on a wrong exit code or installed bytes that differ.
set -euo pipefail
source "$(dirname "$0")/common.sh"

mixed_mb=24 files=120 large_mb=32 tree_files=1500 repeat=3 tiny=0
while [ $# -gt 0 ]; do
    case "$1" in
    --tiny) tiny=1 mixed_mb=3 files=12 large_mb=2 tree_files=60 repeat=1 ;;
    --mixed-mb) mixed_mb=$2; shift ;;
    --files) files=$2; shift ;;
    --large-mb) large_mb=$2; shift ;;
    --tree-files) tree_files=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    *) echo "usage: benchmark.sh [--tiny] [--mixed-mb N] [--files N] [--large-mb N] [--tree-files N] [--repeat N]" >&2; exit 2 ;;
    esac
    shift
done

# makensis from Debian's package, installed once.
if ! command -v makensis >/dev/null; then
    apt-get install -y --no-install-recommends nsis >/dev/null || { apt-get update >/dev/null && apt-get install -y --no-install-recommends nsis >/dev/null; }
fi

program="$test_windows_build/app/devudo.exe"
product="$build/windows/app/devudo.exe"
state="$test_windows_build/wine"
wine_env="$root/tests/wine/wine-env.sh"
[ -f "$program" ] || { echo "no $program: run scripts/build.sh first" >&2; exit 1; }
if [ "$tiny" = 1 ]; then
    # Correctness only: the sanitizer build of the tests will do.
    builder="$build/native/devudo-build"
else
    # Timed: an optimised build of its own, without the sanitizers.
    bench="$build/bench"
    [ -f "$bench/build.ninja" ] || cmake -S "$root" -B "$bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$bench" --target devudo-build >/dev/null
    builder="$bench/devudo-build"
fi
allow=()
pe_magic() { local at; at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' '); od -An -tx2 -j$((at + 24)) -N2 "$1" | tr -d ' '; }
nsis_target=x86-unicode
if [ "$(pe_magic "$program")" = 020b ]; then allow=(--allow-pe32plus); nsis_target=amd64-unicode; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/devudo-bench.XXXXXX")
tag=bench$$
drive_c="$state/prefix-$test_wine_arch/drive_c"
trap 'rm -rf "$work" "$drive_c/$tag"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Payloads: text-like lines of pseudo-words, and random bytes.
python3 - "$work" "$mixed_mb" "$files" "$large_mb" "$tree_files" <<'EOF'
import os, random, sys
work, mixed_mb, files, large_mb, tree_files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
rng = random.Random(20261217)
letters = "abcdefghijklmnoprstuwyzęąółśżźćń"
words = ["".join(rng.choice(letters) for _ in range(rng.randint(2, 11))) for _ in range(3000)]
cum, total_weight = [], 0.0
for i in range(len(words)):
    total_weight += 1.0 / (i + 1); cum.append(total_weight)
def text(n):
    out, size = [], 0
    while size < n:
        # A block of lines at a time: Zipf-like words, lines of 4 to 14 of them.
        picked = rng.choices(words, cum_weights=cum, k=20000)
        at = 0
        while at < len(picked):
            k = rng.randint(4, 14)
            b = (" ".join(picked[at:at + k]) + "\r\n").encode("utf-8")
            out.append(b); size += len(b); at += k
    return b"".join(out)[:n]
def mixed(n, stretch):  # 61% text, 39% random, in stretches
    parts, done = [], 0
    while done < n:
        k = min(stretch, n - done)
        t = int(k * 0.61)
        parts.append(text(t)); parts.append(rng.randbytes(k - t)); done += k
    return b"".join(parts)
def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f: f.write(data)
total = mixed_mb << 20
sizes = [rng.random() ** 3 + 0.01 for _ in range(files)]
scale = total / sum(sizes)
text_left = int(total * 0.61)
for i, s in enumerate(sizes):
    n = max(1, int(s * scale))
    # Whole files of one kind, as an installation's files mostly are.
    if text_left > 0 and (rng.random() < 0.61 or i % 5 == 0):
        data = text(n); text_left -= n
    else:
        data = rng.randbytes(n)
    write(f"{work}/mixed/files/f{i:04d}.dat", data)
write(f"{work}/large/files/large.dat", mixed(large_mb << 20, 3 << 20))
# A program's tree: small files (a few hundred bytes to some 40 KB, most of
# them text-like) spread over folders three levels deep, a few at the top.
folders = [""] + [f"m{a:02d}" for a in range(6)] + [f"m{a:02d}/s{b}" for a in range(6) for b in range(4)] + \
          [f"m{a:02d}/s{b}/g{c}" for a in range(6) for b in range(4) for c in range(2)]
for i in range(tree_files):
    n = int(300 + rng.random() ** 4 * 40000)
    data = text(n) if rng.random() < 0.8 else rng.randbytes(n)
    folder = rng.choice(folders)
    write(f"{work}/tree/files/{folder}/t{i:05d}.dat".replace("//", "/"), data)
    # The same files side by side: what the folders cost beside what their number does.
    write(f"{work}/small/files/t{i:05d}.dat", data)
EOF

# A definition set and an NSIS script for each payload folder.
make_set() {  # folder
    local dir=$1 name
    : >"$dir/bench.fs"
    if [ "${dir##*/}" = tree ]; then
        printf 'files\\\r\n' >"$dir/bench.fs"
    else
        for name in $(cd "$dir/files" && ls); do printf 'files\\%s\r\n' "$name" >>"$dir/bench.fs"; done
    fi
    printf 'tytul=Benchmark %s\r\nmasterroot=Bench\r\n' "${dir##*/}" >"$dir/bench.bt"
    {
        echo "Unicode true"
        echo "Target $nsis_target"
        echo "SetCompressor zlib"
        echo "Name \"Benchmark ${dir##*/}\""
        echo "OutFile \"nsis.exe\""
        echo "InstallDir \"C:\\bench\""
        echo "RequestExecutionLevel user"
        echo "Section"
        echo "  SetOutPath \"\$INSTDIR\\Bench\""
        if [ "${dir##*/}" = tree ]; then
            echo "  File /r \"files\""
        else
            for name in $(cd "$dir/files" && ls); do echo "  File \"files\\$name\""; done
        fi
        echo "  WriteUninstaller \"\$INSTDIR\\Bench\\uninst.exe\""
        echo "SectionEnd"
        echo "Section Uninstall"
        if [ "${dir##*/}" = tree ]; then
            echo "  RMDir /r \"\$INSTDIR\\files\""
        else
            for name in $(cd "$dir/files" && ls); do echo "  Delete \"\$INSTDIR\\$name\""; done
        fi
        echo "  Delete \"\$INSTDIR\\uninst.exe\""
        echo "  RMDir \"\$INSTDIR\""
        echo "SectionEnd"
    } >"$dir/bench.nsi"
}

winpath() { echo "Z:${1//\//\\}"; }
wine=(timeout 1800 "$wine_env" run "$state" "$test_wine_arch")
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
# Runs a command timed; appends "seconds peak-KiB" to the named record.
timed() {  # record, expected exit code, command...
    local record=$1 expect=$2; shift 2
    local code=0
    # What the step before wrote reaches the disk first, outside the timing:
    # its write-back would otherwise slow whichever step comes next.
    sync
    /usr/bin/time -f '%e %M' -o "$work/time.out" "$@" >"$work/cmd.out" 2>&1 || code=$?
    if [ "$code" -ne "$expect" ]; then
        fail "$record: exit $code (expected $expect): $*"; sed -n 1,20p "$work/cmd.out" >&2
    fi
    tail -1 "$work/time.out" >>"$work/$record"
}
# The installed copy of a payload: its files beside each other, or the tree
# under its folder's name.
installed_in() {  # kind, installation folder
    if [ "$1" = tree ]; then echo "$2/files"; else echo "$2"; fi
}
same_bytes() {  # payload folder, installed folder
    local name ok=0
    while IFS= read -r name; do
        cmp -s "$1/$name" "$2/$name" || { ok=1; echo "differs: $2/$name" >&2; }
    done < <(cd "$1" && find . -type f)
    return $ok
}
gone() {  # payload folder, installed folder
    local name
    while IFS= read -r name; do [ ! -e "$2/$name" ] || return 1; done < <(cd "$1" && find . -mindepth 1)
}

"$wine_env" start "$state" "$test_wine_arch"
for kind in mixed large small tree; do
    dir="$work/$kind"
    make_set "$dir"
    for round in $(seq 1 "$repeat"); do
        # Builds: NSIS, then both Devudo builders.
        rm -f "$dir/nsis.exe" "$dir/devudo.exe" "$dir/wine.exe"
        timed "$kind.build.nsis" 0 makensis -V1 "$dir/bench.nsi"
        timed "$kind.build.native" 0 "$builder" "$dir/bench.fs" "${allow[@]}" --stub "$program" -o "$dir/devudo.exe"
        timed "$kind.build.wine" 0 "${wine[@]}" "$program" /build "$(winpath "$dir/bench.fs")" /out "$(winpath "$dir/wine.exe")"
        cmp -s "$dir/devudo.exe" "$dir/wine.exe" || fail "$kind: the two Devudo builders disagree"
        # Silent installs and removals, the bytes checked after each.
        rm -rf "${drive_c:?}/$tag"
        timed "$kind.install.nsis" 0 "${wine[@]}" "$dir/nsis.exe" /S "/D=C:\\$tag\\nsis"
        same_bytes "$dir/files" "$(installed_in $kind "$drive_c/$tag/nsis/Bench")" || fail "$kind: NSIS installed other bytes"
        timed "$kind.install.devudo" 0 "${wine[@]}" "$dir/devudo.exe" /S "/D=C:\\$tag\\devudo"
        same_bytes "$dir/files" "$(installed_in $kind "$drive_c/$tag/devudo/Bench")" || fail "$kind: Devudo installed other bytes"
        timed "$kind.remove.nsis" 0 "${wine[@]}" "$drive_c/$tag/nsis/Bench/uninst.exe" /S "_?=C:\\$tag\\nsis\\Bench"
        gone "$dir/files" "$(installed_in $kind "$drive_c/$tag/nsis/Bench")" || fail "$kind: NSIS left files behind"
        timed "$kind.remove.devudo" 0 "${wine[@]}" "$drive_c/$tag/devudo/Bench/deinst.exe" /S
        gone "$dir/files" "$(installed_in $kind "$drive_c/$tag/devudo/Bench")" || fail "$kind: Devudo left files behind"
    done
    stat -c %s "$dir/nsis.exe" >"$work/$kind.size.nsis"
    stat -c %s "$dir/devudo.exe" >"$work/$kind.size.devudo"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() {  # record, column (1 time, 2 memory)
    awk -v c="$2" '{ print $c }' "$work/$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
payload_mb() { du -sb "$work/$1/files" | awk '{ printf "%.1f", $1 / 1048576 }'; }
echo
echo "Devudo vs NSIS 3 (SetCompressor zlib), medians of $repeat run(s); Wine $test_wine_arch, $(nproc) cores"
echo "load average before: $load_before; after: $load_after"
printf '%-7s %-16s %10s %10s %10s %10s %8s %8s\n' payload step "NSIS s" "Devudo s" "NSIS/Dev" "NSIS MiB" "Dev MiB" "Dev/NSIS"
for kind in mixed large small tree; do
    for step in build.native build.wine install remove; do
        case $step in
        build.*) peer="$kind.build.nsis" ours="$kind.$step" ;;
        *) peer="$kind.$step.nsis" ours="$kind.$step.devudo" ;;
        esac
        awk -v k="$kind" -v s="$step" -v pt="$(median "$peer" 1)" -v ot="$(median "$ours" 1)" \
            -v pm="$(median "$peer" 2)" -v om="$(median "$ours" 2)" 'BEGIN {
            printf "%-7s %-16s %10.2f %10.2f %9.1fx %10.1f %8.1f %8.2f\n", k, s, pt, ot, (ot > 0 ? pt / ot : 0), pm / 1024, om / 1024, (pm > 0 ? om / pm : 0) }'
    done
    awk -v k="$kind" -v mb="$(payload_mb "$kind")" -v n="$(cat "$work/$kind.size.nsis")" -v d="$(cat "$work/$kind.size.devudo")" 'BEGIN {
        printf "%-7s payload %.1f MiB; installer NSIS %d B, Devudo %d B; Devudo/NSIS %.3f\n", k, mb, n, d, d / n }'
done
echo "program (i686 devudo.exe): $(stat -c %s "$product" 2>/dev/null || echo '?') bytes"
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
