#!/usr/bin/env bash
# A real tree end to end: the Windows-side files of Debian's nsis package
# (some 330 files in 20 folders: plugins, stubs, headers) listed as one folder
# beside a file at the top. Both builders write the same installer; the
# package names every file by its path below the folder; a silent
# installation under Wine puts every file at its path with its bytes; the
# uninstaller removes them all and every folder the installation made.
#   folder-tree.sh <devudo-build> <devudo-inspect> <devudo.exe> <wine state> <wine arch>
set -uo pipefail
builder=$(readlink -f "$1"); inspect=$(readlink -f "$2"); program=$3; state=$4; arch=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_env="$here/../wine/wine-env.sh"
source_tree=/usr/share/nsis
work=$(mktemp -d)
tag="Drzewo$$"
drive_c="$state/prefix-$arch/drive_c"
trap 'rm -rf "$work" "${drive_c:?}/$tag"' EXIT
failures=0
check() {  # description, command...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
winpath() { echo "Z:${1//\//\\}"; }
run() { "$wine_env" run "$state" "$arch" "$@"; }
[ -d "$source_tree/Stubs" ] || { echo "no $source_tree: install Debian's nsis (scripts/install-deps.sh)"; exit 1; }

pe_magic() { local at; at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' '); od -An -tx2 -j$((at + 24)) -N2 "$1" | tr -d ' '; }
allow=()
[ "$(pe_magic "$program")" = 020b ] && allow=(--allow-pe32plus)

# The set: a file at the top (the shortcut's target), then the folder.
set_dir="$work/zestaw"
mkdir -p "$set_dir"
cp -r "$source_tree" "$set_dir/nsis"
# A link inside the tree back to its top would loop: it is skipped, named.
ln -s "$set_dir/nsis" "$set_dir/nsis/Include/petla"
printf 'program startowy\r\n' >"$set_dir/start.txt"
printf 'tytul=%s\r\nmasterroot=Tarvelo\\%s\r\n' "$tag" "$tag" >"$set_dir/drzewo.bt"
printf 'start.txt\r\nnsis\\\r\n' >"$set_dir/drzewo.fs"
# A marked folder line marks nothing: no Start-menu entry for its files.
printf 'nsis\\\r\n' >"$set_dir/drzewo.fsc"
files=$(cd "$source_tree" && find . -type f | wc -l)
folders=$(cd "$source_tree" && find . -mindepth 1 -type d | wc -l)
echo "tree: $files files in $folders folders"

"$builder" "$set_dir/drzewo.fs" "${allow[@]}" --stub "$program" -o "$work/linux.exe" >"$work/build.txt" 2>&1
check "devudo-build packs the tree" grep -q "linux.exe: plików $((files + 1))," "$work/build.txt"
run "$program" /build "$(winpath "$set_dir/drzewo.fs")" /out "$(winpath "$work/windows.exe")" >"$work/wine-build.txt" 2>&1
# The console's bytes are the program's Windows-1250.
check "/build packs the tree" env LC_ALL=C grep -aq "windows.exe: plik[^ ]* $((files + 1))," "$work/wine-build.txt"
check "devudo-build names the skipped link" grep -q "Pominięto $set_dir/nsis/Include/petla:" "$work/build.txt"
check "/build names the skipped link" env LC_ALL=C grep -aq "Pomini.* Z:.*\\\\nsis\\\\Include\\\\petla:" "$work/wine-build.txt"
check "both builders write identical installers" cmp -s "$work/linux.exe" "$work/windows.exe"

# The names in the package, in the byte order of their paths below the folder.
"$inspect" "$work/linux.exe" >"$work/inspect.txt" 2>&1
sed -n 's/^plik: \(.*\) ([0-9]* B).*/\1/p' "$work/inspect.txt" >"$work/names.txt"
{ echo start.txt; (cd "$source_tree" && find . -type f | sed 's|^\./||; s|/|\\|g' | LC_ALL=C sort | sed 's|^|nsis\\|'); } \
    >"$work/expected-names.txt"
check "the package names every file by its path, in byte order" cmp -s "$work/names.txt" "$work/expected-names.txt"
check "no file of the marked folder is a Start-menu entry" test "$(grep -c '\[menu Start\]' "$work/inspect.txt")" -eq 0

run "$work/linux.exe" /S "/D=C:\\$tag" >"$work/install.txt" 2>&1
check "the silent installation exits 0" test $? -eq 0
installed="$drive_c/$tag/Tarvelo/$tag"
same_tree() {
    local rel ok=0
    while IFS= read -r rel; do
        cmp -s "$source_tree/$rel" "$installed/nsis/$rel" || { echo "differs: $rel"; ok=1; }
    done < <(cd "$source_tree" && find . -type f | sed 's|^\./||')
    [ "$(cd "$installed/nsis" && find . -type f | wc -l)" -eq "$files" ] || { echo "other file count"; ok=1; }
    [ "$(cd "$installed/nsis" && find . -mindepth 1 -type d | wc -l)" -eq "$folders" ] || { echo "other folders"; ok=1; }
    return $ok
}
check "every file is installed at its path with its bytes" same_tree
check "the file at the top is beside the folder" cmp -s "$set_dir/start.txt" "$installed/start.txt"

run "$installed/deinst.exe" /S >"$work/uninstall.txt" 2>&1
check "the silent removal exits 0" test $? -eq 0
nothing_left() { [ -z "$(find "$drive_c/$tag" -mindepth 1 2>/dev/null)" ]; }
check "the removal leaves nothing in the chosen folder" nothing_left
[ "$failures" -eq 0 ] || { sed -n 1,40p "$work/install.txt" "$work/uninstall.txt"; exit 1; }
