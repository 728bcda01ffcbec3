#!/usr/bin/env bash
# A target disk that fills up during a silent installation: the run stops with
# exit 1 and a message that names the file and says the disk is full, no file
# is left half-written, neither a program file nor deinst.exe, and what the run
# wrote before is undone, its folders too. The disk
# is a small tmpfs mapped as drive T: of the private Wine (needs root). It
# holds a few MB, so that a large file's blob is being inflated on several
# threads (the package check unpacking it, then the installation) when the
# disk fills.
#   full-disk-install.sh <devudo-build> <devudo.exe> <wine state> <wine arch>
set -uo pipefail
builder=$(readlink -f "$1"); program=$2; state=$3; arch=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_env="$here/../wine/wine-env.sh"
work=$(mktemp -d)
drive_link="$state/prefix-$arch/dosdevices/t:"
mounted=""
cleanup() {
    rm -f "$drive_link"
    [ -z "$mounted" ] || umount "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # description, command...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
run() { timeout 120 "$wine_env" run "$state" "$arch" "$@"; }
allow=()
at=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
[ "$(od -An -tx2 -j$((at + 24)) -N2 "$program" | tr -d ' ')" = 020b ] && allow=(--allow-pe32plus)

# installer <name> <file>=<bytes>...: a set of random files, built.
installer() {
    local name=$1; shift
    local set="$work/$name"
    mkdir -p "$set"
    printf 'tytul=Pelny dysk %s\r\nbaner=\r\nmasterroot=Pelny\\%s\r\n' "$name" "$name" >"$set/$name.bt"
    : >"$set/$name.fs"
    local entry
    for entry in "$@"; do
        head -c "${entry#*=}" /dev/urandom >"$set/${entry%%=*}"
        printf '%s\r\n' "${entry%%=*}" >>"$set/$name.fs"
    done
    "$builder" "$set/$name.fs" "${allow[@]}" --stub "$program" -o "$work/$name.exe" >/dev/null
}

mkdir -p "$work/disk"
disk_bytes=$((6 * 1024 * 1024))
if ! mount -t tmpfs -o size=$((disk_bytes / 1024))k tmpfs "$work/disk"; then
    echo "FAILED: a small tmpfs could not be mounted (this test needs root)"
    exit 1
fi
mounted="$work/disk"
rm -f "$drive_link" && ln -s "$work/disk" "$drive_link"

# case <name> <file that does not fit> <files before it>...
full_disk_case() {
    local name=$1 victim=$2; shift 2
    local folder="$work/disk/cel/Pelny/$name"
    run "$work/$name.exe" /S '/D=T:\cel' >"$work/$name.out" 2>&1
    local code=$?
    local out
    out=$(iconv -f cp1250 -t utf-8 "$work/$name.out")
    check "$name: exit 1" test "$code" -eq 1
    check "$name: the message names $victim" grep -qF "T:\\cel\\Pelny\\$name\\$victim" <<<"$out"
    check "$name: the message says the disk is full" grep -q "dysk jest pełny" <<<"$out"
    check "$name: no half-written $victim" test ! -e "$folder/$victim"
    local before
    for before in "$@"; do check "$name: $before, written before, is undone" test ! -e "$folder/$before"; done
    check "$name: the run says nothing was installed" grep -q "nic nie zostało zainstalowane" <<<"$out"
    check "$name: not registered" sh -c "! grep -q 'Rejestruj' '$work/$name.out'"
    # The check unpacks the files beside the installation first: what it
    # could not finish is gone, and the installation named the file itself.
    check "$name: nothing beside the chosen folder" test "$(ls -A "$work/disk")" = cel
    check "$name: the folders the run made are gone" test "$(ls -A "$work/disk/cel")" = ""
    rm -rf "$work/disk/cel"
}

# A program file larger than the disk, beside another large one: both blobs
# are inflated on several threads at once when the disk fills, with pieces of
# the one that failed still in the threads' hands. Stopped cleanly every
# time, not only once.
installer plik a.txt=100000 b.bin=$((4608 * 1024)) duzy.bin=$((10 * 1024 * 1024))
for round in 1 2 3; do full_disk_case plik duzy.bin a.txt b.bin; done
# The files fit; the uninstaller, a copy of the program, does not: b.bin leaves
# the disk about half the program's size free, whatever that size is.
installer deinst a.txt=1000 b.bin=$((disk_bytes - $(stat -c %s "$program") / 2 - 8192))
full_disk_case deinst deinst.exe a.txt b.bin

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all full-disk checks passed"
