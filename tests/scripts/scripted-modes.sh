#!/usr/bin/env bash
# The scripted modes end to end on the bundled example: both builders write the
# same installer, their errors exit non-zero, and a silent installation and
# removal do what the wizard and the uninstaller page do.
#   scripted-modes.sh <devudo-build> <devudo.exe> <wine state> <wine arch> <example folder>
set -uo pipefail
builder=$1; program=$2; state=$3; arch=$4; example=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_env="$here/../wine/wine-env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
check() {  # description, command...
    local what=$1; shift
    if "$@"; then
        echo "ok: $what"; passes=$((passes + 1))
    else
        echo "FAILED: $what"; failures=$((failures + 1))
    fi
}
winpath() { echo "Z:${1//\//\\}"; }
run() { "$wine_env" run "$state" "$arch" "$@"; }

cp "$program" "$work/devudo.exe"

# Both builders, the same bytes.
"$builder" "$example/vostrel.fs" --stub "$work/devudo.exe" -o "$work/linux.exe" >"$work/piped.txt"
check "devudo-build writes an installer" test -s "$work/linux.exe"
no_progress() { ! grep -q "Pakowanie" "$1"; }
check "a pipe gets the summary alone" no_progress "$work/piped.txt"
check "the summary names the output" grep -q "linux.exe: plików 3" "$work/piped.txt"
# On a terminal the files are counted off on one line while they are packed.
script -qec "$(printf '%q ' "$builder" "$example/vostrel.fs" --stub "$work/devudo.exe" -o "$work/tty.exe")" \
    /dev/null >"$work/tty.txt"
check "a terminal sees the progress line" grep -q "Pakowanie pliku 3 z 3: ustawienia.ini" "$work/tty.txt"
check "the progress line does not change the installer" cmp -s "$work/linux.exe" "$work/tty.exe"
run "$work/devudo.exe" /build "$(winpath "$example/vostrel.lc")" /out "$(winpath "$work/windows.exe")" >/dev/null
check "/build exits 0" test $? -eq 0
check "both builders write identical installers" cmp -s "$work/linux.exe" "$work/windows.exe"

# Without /out the installer lands beside the set as "inst " + title + ".exe".
cp -r "$example" "$work/set"
"$builder" "$work/set/vostrel.bt" --stub "$work/devudo.exe" >/dev/null
check "default output name" test -s "$work/set/inst Tarvelo Vostrel.exe"

# Errors and exit codes.
"$builder" "$work/missing.fs" --stub "$work/devudo.exe" -o "$work/x.exe" 2>/dev/null
check "a missing set exits 1" test $? -eq 1
touch "$work/a-file"
"$builder" "$example/vostrel.fs" --stub "$work/devudo.exe" -o "$work/a-file/x.exe" 2>"$work/err-out.txt"
check "an unwritable output exits 1" test $? -eq 1
check "its reason names the output" grep -q "a-file/x.exe" "$work/err-out.txt"
"$builder" 2>/dev/null
check "no set is bad usage (2)" test $? -eq 2
run "$work/devudo.exe" /build >/dev/null 2>&1
check "/build without a set is bad usage (2)" test $? -eq 2
printf 'C:\\dane\\app.txt\r\n' >"$work/set/vostrel.fs"
"$builder" "$work/set/vostrel.fs" --stub "$work/devudo.exe" -o "$work/x.exe" 2>"$work/err.txt"
check "an unmapped drive path exits 1" test $? -eq 1
check "its reason names --drive" grep -q -- "--drive C=" "$work/err.txt"
mkdir -p "$work/drive/dane" && echo dane >"$work/drive/dane/app.txt"
"$builder" "$work/set/vostrel.fs" --stub "$work/devudo.exe" -o "$work/mapped.exe" --drive "C=$work/drive" >/dev/null
check "a mapped drive path builds" test $? -eq 0
printf 'files\\nie-ma.txt\r\n' >"$work/set/vostrel.fs"
"$builder" "$work/set/vostrel.fs" --stub "$work/devudo.exe" -o "$work/x.exe" 2>/dev/null
check "a missing listed file exits 1" test $? -eq 1
run "$work/devudo.exe" /build "$(winpath "$work/set/vostrel.fs")" /out "$(winpath "$work/y.exe")" >/dev/null 2>&1
check "/build with a missing listed file exits 1" test $? -eq 1

# Silent installation, then silent removal.
drive_c="$state/prefix-$arch/drive_c"
target="$drive_c/Skrypt Test"
rm -rf "$target"
touch "$work/before-install"
sleep 1
run "$work/linux.exe" /S '/D=C:\Skrypt Test' >"$work/install.txt" 2>&1
check "silent install exits 0" test $? -eq 0
installed="$target/Tarvelo/Vostrel"
for f in vostrel.txt czytaj.txt ustawienia.ini zainstalowano.txt ustawienia.bak deinst.exe; do
    check "installed $f" test -f "$installed/$f"
done
check "the log reaches its end" grep -q "to wszystko" "$work/install.txt"
check "QuietUninstallString is registered" sh -c "'$wine_env' exec '$state' '$arch' sh -c '\"\$WINELOADER\" reg query \"HKLM\\\\SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tarvelo Vostrel\" /v QuietUninstallString' | grep -q '/S'"
# The links the installation made, read with a reader of its own: the desktop
# link after the shortcut name and the Start-menu folder after the master root
# (other tests make links of other names meanwhile).
mapfile -t links < <(find "$drive_c" \( -path '*/Desktop/Vostrel.lnk' -o -path '*/Programs/Tarvelo/Vostrel/*.lnk' \) \
    -newer "$work/before-install" 2>/dev/null)
check "the installation made a desktop link and Start-menu entries" test "${#links[@]}" -ge 2
points_into_installation() {
    local info attempt
    # Read a second time after a pause if the first read disagrees (printed,
    # so that a link that changes after the installer has ended shows up).
    for attempt in 1 2; do
        info=$(lnkinfo "$1" 2>&1)
        grep -q 'C:\\Skrypt Test\\Tarvelo\\Vostrel\\' <<<"$info" && return 0
        echo "read $attempt of $1:"; echo "$info"
        sleep 1
    done
    return 1
}
for link in "${links[@]}"; do
    check "lnkinfo: ${link##*/} points into the installation" points_into_installation "$link"
done
run "$installed/deinst.exe" /S >"$work/uninstall.txt" 2>&1
check "silent uninstall exits 0" test $? -eq 0
for f in vostrel.txt czytaj.txt ustawienia.ini zainstalowano.txt ustawienia.bak; do
    check "removed $f" test ! -e "$installed/$f"
done
check "deinst.exe and the program folders stay" test -f "$installed/deinst.exe"
for link in "${links[@]}"; do
    check "removed link ${link##*/}" test ! -e "$link"
done
check "the marked record lines are printed" grep -q "^> .* - usuwam plik ... OK" "$work/uninstall.txt"

# A folder that cannot be created stops the silent installation.
touch "$drive_c/zajete"
run "$work/linux.exe" /S '/D=C:\zajete\pod' >/dev/null 2>"$work/fail.txt"
check "an impossible folder exits 1" test $? -eq 1
check "with the folder named" grep -q "zajete" "$work/fail.txt"
run "$work/linux.exe" /S /X >/dev/null 2>&1
check "an unknown switch is bad usage (2)" test $? -eq 2

echo "$passes passed, $failures failed"
exit $((failures > 0))
