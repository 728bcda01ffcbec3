#!/usr/bin/env bash
# Code-signed programs end to end on the bundled example, with a throw-away
# certificate: an installer signed after it was built verifies, installs
# silently and leaves an unsigned uninstaller (security entry cleared, checksum
# right) that removes everything; a signed devudo.exe given to the builders
# gives unsigned installers that work the same.
#   signed-installer.sh <devudo-build> <devudo-inspect> <devudo.exe> <wine state> <wine arch> <example folder>
set -uo pipefail
builder=$1; inspect=$2; program=$3; state=$4; arch=$5; example=$6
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
# A program that finds no package opens the designer and waits: a time limit
# turns that into a failure.
run() { timeout 120 "$wine_env" run "$state" "$arch" "$@"; }
if [ "$arch" = win64 ]; then objdump=x86_64-w64-mingw32-objdump; else objdump=i686-w64-mingw32-objdump; fi

# Read by tools of their own: objdump for the header fields, osslsigncode for
# the signature and the checksum it computes over a file.
# The security entry as two decimal numbers, start and size (objdump writes
# the start with 8 hex digits for PE32, 16 for PE32+).
security_entry() {
    local start size
    read -r start size < <("$objdump" -p "$1" | awk '$1 == "Entry" && $2 == "4" { print $3, $4 }')
    echo "$((16#${start:-x})) $((16#${size:-x}))"
}
stored_checksum() { "$objdump" -p "$1" | awk '$1 == "CheckSum" { print toupper($2) }'; }
# Where the package starts, from the trailer that ends the file.
package_start() { tail -c 8 "$1" | od -An -t u4 --endian=little | awk '{ print $1 }'; }
# The bare program in front of the package, as a file of its own.
bare_part() { head -c "$(package_start "$1")" "$1" >"$2"; }
# osslsigncode names one "PE checksum" when the stored one is the one it computes.
checksum_right() {
    local out
    out=$(osslsigncode verify -in "$1" 2>&1)
    grep -q "^PE checksum *: $(stored_checksum "$1")" <<<"$out" && ! grep -q "invalid PE checksum" <<<"$out"
}
same_checksum() {
    local a b
    a=$(stored_checksum "$1"); b=$(stored_checksum "$2")
    [ -n "$a" ] && [ "$a" = "$b" ]
}
unsigned() {
    local out
    out=$(osslsigncode verify -in "$1" 2>&1)
    grep -q "No signature found" <<<"$out" && [ "$(security_entry "$1")" = "0 0" ]
}
verifies() { osslsigncode verify -CAfile "$work/c.pem" -in "$1" >/dev/null 2>&1; }
sign() { osslsigncode sign -certs "$work/c.pem" -key "$work/k.pem" -in "$1" -out "$2" >/dev/null; }
# The table where the security entry says: at the very end of the file, 8-aligned.
table_ends_file() {
    local entry start size
    entry=$(security_entry "$1"); start=${entry% *}; size=${entry#* }
    [ "$size" -gt 0 ] && [ $((start % 8)) -eq 0 ] && [ $((start + size)) -eq "$(stat -c %s "$1")" ]
}

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/k.pem" -out "$work/c.pem" -days 30 -subj /CN=test \
    >/dev/null 2>&1
check "a throw-away certificate" test -s "$work/c.pem"
cp "$program" "$work/devudo.exe"
# A 64-bit test build of the program (optional header magic 0x20B) is taken
# by devudo-build only when told.
at=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
allow=()
[ "$(od -An -tx2 -j$((at + 24)) -N2 "$program" | tr -d ' ')" = 020b ] && allow=(--allow-pe32plus)

# An installer signed after it was built.
"$builder" "$example/vostrel.fs" "${allow[@]}" --stub "$work/devudo.exe" -o "$work/inst.exe" >/dev/null
check "devudo-build writes an installer" test -s "$work/inst.exe"
sign "$work/inst.exe" "$work/signed.exe"
check "the signed installer verifies" verifies "$work/signed.exe"
check "its certificate table ends the file" table_ends_file "$work/signed.exe"
check "devudo-inspect finds the package of the signed installer" \
    sh -c "'$inspect' '$work/signed.exe' | grep -q 'plik: ustawienia.ini'"

drive_c="$state/prefix-$arch/drive_c"
install_and_remove() {  # installer, folder name below C:\
    local installer=$1 name=$2 target installed f
    target="$drive_c/$name"
    rm -rf "$target"
    run "$installer" /S "/D=C:\\$name" >"$work/install.txt" 2>&1
    check "$name: silent install exits 0" test $? -eq 0
    installed="$target/Tarvelo/Vostrel"
    for f in vostrel.txt czytaj.txt ustawienia.ini zainstalowano.txt ustawienia.bak deinst.exe; do
        check "$name: installed $f" test -f "$installed/$f"
    done
    check "$name: the log reaches its end" grep -q "to wszystko" "$work/install.txt"
    check "$name: deinst.exe is unsigned with its security entry cleared" unsigned "$installed/deinst.exe"
    bare_part "$installed/deinst.exe" "$work/deinst-bare.exe"
    check "$name: the uninstaller's program has the right checksum" checksum_right "$work/deinst-bare.exe"
    check "$name: the same checksum as its whole file states" \
        same_checksum "$work/deinst-bare.exe" "$installed/deinst.exe"
    run "$installed/deinst.exe" /S >"$work/uninstall.txt" 2>&1
    check "$name: silent uninstall exits 0" test $? -eq 0
    for f in vostrel.txt czytaj.txt ustawienia.ini zainstalowano.txt ustawienia.bak; do
        check "$name: removed $f" test ! -e "$installed/$f"
    done
    rm -rf "$target"
}
install_and_remove "$work/signed.exe" "Signed Test"

# A signed devudo.exe given to both builders.
sign "$work/devudo.exe" "$work/signed-devudo.exe"
check "the signed devudo.exe verifies" verifies "$work/signed-devudo.exe"
"$builder" "$example/vostrel.fs" "${allow[@]}" --stub "$work/signed-devudo.exe" -o "$work/from-signed.exe" >/dev/null
check "devudo-build --stub signed-devudo.exe exits 0" test $? -eq 0
run "$work/signed-devudo.exe" /build "$(winpath "$example/vostrel.lc")" /out "$(winpath "$work/from-signed-win.exe")" \
    >/dev/null
check "signed-devudo.exe /build exits 0" test $? -eq 0
check "both builders write identical installers from the signed program" \
    cmp -s "$work/from-signed.exe" "$work/from-signed-win.exe"
check "the installer from the signed program is unsigned with its entry cleared" unsigned "$work/from-signed.exe"
bare_part "$work/from-signed.exe" "$work/from-signed-bare.exe"
check "its program has the right checksum" checksum_right "$work/from-signed-bare.exe"
check "its program is as long as the unsigned devudo.exe" \
    test "$(stat -c %s "$work/from-signed-bare.exe")" -eq "$(stat -c %s "$work/devudo.exe")"
# The program bytes differ from the unsigned build at most in the checksum
# (cmp counts from 1).
outside_checksum() {
    local field
    field=$(($(od -An -j 60 -N 4 -t u4 --endian=little "$work/devudo.exe") + 24 + 64 + 1))
    { cmp -l "$work/from-signed-bare.exe" "$work/devudo.exe" || true; } |
        awk -v f="$field" '$1 < f || $1 >= f + 4 { n++ } END { exit n > 0 }'
}
check "it differs from devudo.exe in the checksum at most" outside_checksum
check "the package and trailer are those of the unsigned build" \
    cmp -s <(tail -c +"$(($(package_start "$work/inst.exe") + 1))" "$work/inst.exe") \
    <(tail -c +"$(($(package_start "$work/from-signed.exe") + 1))" "$work/from-signed.exe")
install_and_remove "$work/from-signed.exe" "Signed Stub Test"

echo "$passes passed, $failures failed"
exit $((failures > 0))
