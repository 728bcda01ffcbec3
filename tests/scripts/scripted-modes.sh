#!/usr/bin/env bash
# The scripted modes end to end on the bundled example: both builders write the
# same installer, their errors exit non-zero and name what failed, a failed
# build (a full disk too) leaves the program, its inputs and an older
# installer as they were, and a silent installation and removal do what the
# wizard and the uninstaller page do.
#   scripted-modes.sh <devudo-build> <devudo.exe> <wine state> <wine arch> <example folder>
set -uo pipefail
builder=$(readlink -f "$1"); program=$2; state=$3; arch=$4; example=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_env="$here/../wine/wine-env.sh"
work=$(mktemp -d)
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
    rm -f "$drive_link" 2>/dev/null
    rm -rf "$work"
}
drive_link=""
trap cleanup EXIT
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
# The program built for tests here may be a 64-bit one (PE32+, optional
# header magic 0x20B); devudo-build takes such a program only when told.
pe_magic() {
    local at
    at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((at + 24)) -N2 "$1" | tr -d ' '
}
allow=()
[ "$(pe_magic "$program")" = 020b ] && allow=(--allow-pe32plus)

# Both builders, the same bytes.
"$builder" "$example/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/linux.exe" >"$work/piped.txt"
check "devudo-build writes an installer" test -s "$work/linux.exe"
no_progress() { ! grep -q "Pakowanie" "$1"; }
check "a pipe gets the summary alone" no_progress "$work/piped.txt"
check "the summary names the output" grep -q "linux.exe: plików 3" "$work/piped.txt"
# On a terminal the files are counted off on one line while they are packed.
script -qec "$(printf '%q ' "$builder" "$example/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/tty.exe")" \
    /dev/null >"$work/tty.txt"
check "a terminal sees the progress line" grep -q "Pakowanie pliku 3 z 3: ustawienia.ini" "$work/tty.txt"
check "the progress line does not change the installer" cmp -s "$work/linux.exe" "$work/tty.exe"
run "$work/devudo.exe" /build "$(winpath "$example/vostrel.lc")" /out "$(winpath "$work/windows.exe")" >/dev/null
check "/build exits 0" test $? -eq 0
check "both builders write identical installers" cmp -s "$work/linux.exe" "$work/windows.exe"

# Without /out the installer lands beside the set as "inst " + title + ".exe".
cp -r "$example" "$work/set"
"$builder" "$work/set/vostrel.bt" "${allow[@]}" --stub "$work/devudo.exe" >/dev/null
check "default output name" test -s "$work/set/inst Tarvelo Vostrel.exe"

# Errors and exit codes.
"$builder" "$work/missing.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/x.exe" 2>/dev/null
check "a missing set exits 1" test $? -eq 1
touch "$work/a-file"
"$builder" "$example/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/a-file/x.exe" 2>"$work/err-out.txt"
check "an unwritable output exits 1" test $? -eq 1
check "its reason names the output" grep -q "a-file/x.exe" "$work/err-out.txt"
"$builder" 2>/dev/null
check "no set is bad usage (2)" test $? -eq 2
run "$work/devudo.exe" /build >/dev/null 2>&1
check "/build without a set is bad usage (2)" test $? -eq 2
printf 'C:\\dane\\app.txt\r\n' >"$work/set/vostrel.fs"
"$builder" "$work/set/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/x.exe" 2>"$work/err.txt"
check "an unmapped drive path exits 1" test $? -eq 1
check "its reason names --drive" grep -q -- "--drive C=" "$work/err.txt"
mkdir -p "$work/drive/dane" && echo dane >"$work/drive/dane/app.txt"
"$builder" "$work/set/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/mapped.exe" --drive "C=$work/drive" >/dev/null
check "a mapped drive path builds" test $? -eq 0
printf 'files\\nie-ma.txt\r\n' >"$work/set/vostrel.fs"
"$builder" "$work/set/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/x.exe" 2>/dev/null
check "a missing listed file exits 1" test $? -eq 1
run "$work/devudo.exe" /build "$(winpath "$work/set/vostrel.fs")" /out "$(winpath "$work/y.exe")" >/dev/null 2>&1
check "/build with a missing listed file exits 1" test $? -eq 1

# The output never replaces the program or an input, whatever path names it:
# exit 1, both named, nothing touched, no summary.
fails() {  # what is named, builder arguments...: exit 1, the reason on the error stream alone
    local named=$1; shift
    local code=0
    "$builder" "$@" >"$work/guard-out.txt" 2>"$work/guard-err.txt" || code=$?
    [ "$code" -eq 1 ] && grep -qF -- "$named" "$work/guard-err.txt" && [ ! -s "$work/guard-out.txt" ] ||
        { echo "exit $code:"; cat "$work/guard-err.txt" "$work/guard-out.txt"; return 1; }
}
refuses() {  # what is named, output, builder arguments...: fails naming the output as well
    local named=$1 out=$2; shift 2
    fails "$named" "$@" -o "$out" && grep -qF -- "$out" "$work/guard-err.txt"
}
mkdir -p "$work/guard/sub" && cp -r "$example"/. "$work/guard/set" && mkdir "$work/guard/set/sub" && cp "$work/devudo.exe" "$work/guard/stub.exe"
ln -s "$work/guard/stub.exe" "$work/guard/stub-link.exe"
ln "$work/guard/stub.exe" "$work/guard/stub-hard.exe"
g=$work/guard
for out in "$g/stub.exe" "$g/sub/../stub.exe" "$g/stub-link.exe" "$g/stub-hard.exe"; do
    check "-o ${out#$g/} is the program: refused" refuses "programu \"$g/stub.exe\"" "$out" \
        "$g/set/vostrel.fs" "${allow[@]}" --stub "$g/stub.exe"
done
refused_relative() { (cd "$g" && refuses "programu \"stub.exe\"" ./stub.exe set/vostrel.fs "${allow[@]}" --stub stub.exe); }
check "-o ./stub.exe from the program's folder: refused" refused_relative
for member in vostrel.fs vostrel.km vostrel.de; do
    check "-o the set's $member: refused" refuses "pliku zestawu \"$g/set/$member\"" "$g/set/sub/../$member" \
        "$g/set/vostrel.fs" "${allow[@]}" --stub "$g/stub.exe"
done
check "-o a listed file: refused" refuses "pliku z listy" "$g/set/files/czytaj.txt" \
    "$g/set/vostrel.fs" "${allow[@]}" --stub "$g/stub.exe"
check "-o the banner: refused" refuses "pliku banera" "$g/set/baner.bmp" \
    "$g/set/vostrel.fs" "${allow[@]}" --stub "$g/stub.exe"
check "the program and the set are untouched" sh -c "cmp -s '$g/stub.exe' '$work/devudo.exe' && diff -r -x sub '$example' '$g/set' >/dev/null"

# Only a 32-bit Windows GUI program becomes an installer.
printf 'To nie jest program.\n' >"$g/tekst.exe"
check "a text file as --stub is refused" fails "Z pliku $g/tekst.exe nie powstanie instalka" \
    "$g/set/vostrel.fs" --stub "$g/tekst.exe" -o "$g/t.exe"
check "the refused text file left no installer" test ! -e "$g/t.exe"
if [ ${#allow[@]} -gt 0 ]; then
    check "a 64-bit --stub without --allow-pe32plus is refused" fails "64-bitowy" \
        "$g/set/vostrel.fs" --stub "$g/stub.exe" -o "$g/t.exe"
fi
"$builder" "$example/vostrel.fs" "${allow[@]}" --stub "$work/linux.exe" -o "$g/from-installer.exe" >/dev/null
check "a program that carries a package is used without it" cmp -s "$g/from-installer.exe" "$work/linux.exe"

# A failed build leaves an older installer as it was and no file of its own.
cp "$work/linux.exe" "$g/older.exe"
printf 'files\\vostrel.txt\r\nfiles\\nie-ma.txt\r\n' >"$g/set/vostrel.fs"
listing_before=$(ls -A "$g")
check "a missing listed file: exit 1 naming it" fails "Plik nie istnieje: $g/set/files/nie-ma.txt" \
    "$g/set/vostrel.fs" "${allow[@]}" --stub "$g/stub.exe" -o "$g/older.exe"
check "the older installer is unchanged" cmp -s "$g/older.exe" "$work/linux.exe"
check "no file of the failed build stays" test "$(ls -A "$g")" = "$listing_before"
cp "$example/vostrel.fs" "$g/set/vostrel.fs"
check "a missing output folder is named" refuses "folder \"$g/brak/\" nie istnieje" "$g/brak/x.exe" \
    "$g/set/vostrel.fs" "${allow[@]}" --stub "$g/stub.exe"
check "and not made" test ! -e "$g/brak"

# A full disk: the build fails with a Polish reason, the older file stays.
mkdir -p "$work/full"
if mount -t tmpfs -o size=900k tmpfs "$work/full" 2>/dev/null; then
    mounts+=("$work/full")
    printf 'starsza instalka' >"$work/full/inst.exe"
    head -c 700000 /dev/urandom >"$work/full/zajmuje"
    check "devudo-build onto a full disk: exit 1, the disk named full" refuses "dysk jest pełny" \
        "$work/full/inst.exe" "$example/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe"
    check "the older file on the full disk is unchanged" test "$(cat "$work/full/inst.exe")" = "starsza instalka"
    check "no file of the failed build stays on the full disk" test "$(ls -A "$work/full" | tr '\n' ' ')" = "inst.exe zajmuje "
    # The same disk as drive F: of the private Wine, for /build.
    drive_link="$state/prefix-$arch/dosdevices/f:"
    rm -f "$drive_link" && ln -s "$work/full" "$drive_link"
    run "$work/devudo.exe" /build "$(winpath "$example/vostrel.fs")" /out 'F:\inst.exe' >/dev/null 2>"$work/full-err.txt"
    check "/build onto a full disk exits 1" test $? -eq 1
    check "its reason names the output and the full disk" sh -c "grep -qF 'F:\\inst.exe' '$work/full-err.txt' && iconv -f cp1250 -t utf-8 '$work/full-err.txt' | grep -q 'dysk jest pełny'"
    check "the older file is unchanged after /build" test "$(cat "$work/full/inst.exe")" = "starsza instalka"
    check "no file of the failed /build stays" test "$(ls -A "$work/full" | tr '\n' ' ')" = "inst.exe zajmuje "
else
    echo "FAILED: a small tmpfs could not be mounted for the full-disk checks"; failures=$((failures + 1))
fi

# A failed /build leaves an installer standing at /out as it was.
cp "$work/linux.exe" "$g/older-win.exe"
run "$work/devudo.exe" /build "$(winpath "$work/set/vostrel.fs")" /out "$(winpath "$g/older-win.exe")" >/dev/null 2>"$work/win-err.txt"
check "/build with a missing listed file exits 1" test $? -eq 1
check "its reason names the file" grep -q "nie-ma.txt" "$work/win-err.txt"
check "the installer at /out is unchanged" cmp -s "$g/older-win.exe" "$work/linux.exe"
run "$work/devudo.exe" /build "$(winpath "$example/vostrel.fs")" /out "$(winpath "$work/devudo.exe")" >/dev/null 2>"$work/self-err.txt"
check "/build onto its own program exits 1" test $? -eq 1
check "and names the program" grep -q "programu" "$work/self-err.txt"
check "the program is unchanged" cmp -s "$work/devudo.exe" "$program"

# Silent installation, then silent removal.
drive_c="$state/prefix-$arch/drive_c"
target="$drive_c/Skrypt Test"
rm -rf "$target"
mkdir -p "$target"
# What the product may touch outside its folder: its Start-menu folder and
# desktop link, the registry it writes and its registration. (Other tests run
# beside this one in the same Wine, under other names.)
product_traces() {
    find "$drive_c/users" \( -ipath '*/Programs/Tarvelo/Vostrel*' -o -ipath '*/Desktop/Vostrel.lnk' \) 2>/dev/null | sort
    "$wine_env" exec "$state" "$arch" sh -c '"$WINELOADER" reg query "HKCU\\Software\\Tarvelo" /s;
        "$WINELOADER" reg query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel" /s' 2>&1 |
        tr -d '\r' | grep -av '^$'
}
product_traces >"$work/traces-before.txt"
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
# Started by the path the registration names, as the list of programs does.
run 'C:\Skrypt Test\Tarvelo\Vostrel\deinst.exe' /S >"$work/uninstall.txt" 2>&1
check "silent uninstall exits 0" test $? -eq 0
for f in vostrel.txt czytaj.txt ustawienia.ini zainstalowano.txt ustawienia.bak; do
    check "removed $f" test ! -e "$installed/$f"
done
for link in "${links[@]}"; do
    check "removed link ${link##*/}" test ! -e "$link"
done
check "the marked record lines are printed" grep -q "^> .* - usuwam plik ... OK" "$work/uninstall.txt"
check "the removal of deinst.exe is printed" grep -q "^> C:.*deinst.exe - usuwam plik ... OK" "$work/uninstall.txt"
check "the removal of the product's folders is printed" grep -q "^> C:.*Tarvelo.Vostrel.* - usuwam folder ... OK" "$work/uninstall.txt"
# The uninstaller's file is deleted by a helper once the uninstaller has ended.
gone_within() {  # seconds, path pattern
    local i
    for ((i = 0; i < $1 * 5; i++)); do
        compgen -G "$2" >/dev/null || return 0
        sleep 0.2
    done
    return 1
}
temp_folder=$("$wine_env" exec "$state" "$arch" sh -c '"$WINELOADER" winepath -u "$("$WINELOADER" cmd /c echo %TEMP% | tr -d "\r")"' 2>/dev/null)
check "the temporary folder is found" test -d "$temp_folder"
check "the uninstaller's moved file is gone after it ended" gone_within 15 "$temp_folder/dvu*.tmp"
check "the chosen folder stays, and nothing is in it" test -d "$target" -a -z "$(ls -A "$target")"
product_traces >"$work/traces-after.txt"
check "nothing of the product is left elsewhere" diff "$work/traces-before.txt" "$work/traces-after.txt"
# The uninstaller's data folder goes at its exit, though its file went first;
# another test's deinst.exe may hold the same folder for a moment.
check "no data folder of the uninstaller stays" gone_within 15 "$drive_c/users/*/AppData/Roaming/Tarvelo/deinst"

# A folder that cannot be created stops the silent installation.
touch "$drive_c/zajete"
run "$work/linux.exe" /S '/D=C:\zajete\pod' >/dev/null 2>"$work/fail.txt"
check "an impossible folder exits 1" test $? -eq 1
check "with the folder named" grep -q "zajete" "$work/fail.txt"
run "$work/linux.exe" /S /X >/dev/null 2>&1
check "an unknown switch is bad usage (2)" test $? -eq 2

echo "$passes passed, $failures failed"
exit $((failures > 0))
