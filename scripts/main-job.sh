#!/usr/bin/env bash
# The whole circle on the bundled example (examples/vostrel): installs what is
# missing, builds, makes the installer with both builders (the Linux one and
# "devudo.exe /build" under Wine), installs it silently into a private Wine
# prefix, shows what was installed, removes it silently and shows what is left.
#
#   bash scripts/main-job.sh             the circle, printed
#   bash scripts/main-job.sh --designer  opens the designer with the example
#                                        loaded instead (needs a display)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" >/dev/null

example="$root/examples/vostrel"
# The program this machine can run under Wine (the 32-bit product, or its
# 64-bit build where the kernel has no 32-bit support).
program="$test_windows_build/app/devudo.exe"
demo="$build/demo"
rm -rf "$demo" && mkdir -p "$demo"
wine_env() { "$root/tests/wine/wine-env.sh" "$@"; }
state="$demo/wine"
trap 'wine_env stop "$state" >/dev/null 2>&1 || true' EXIT
# Wine's console output is Windows-1250 with CR LF.
from_windows() { iconv -f cp1250 -t utf-8 | tr -d '\r'; }
winpath() { echo "Z:${1//\//\\}"; }

if [ "${1:-}" = "--designer" ] || { [ -n "${DISPLAY:-}" ] && [ "${1:-}" != "--circle" ]; }; then
    if [ -z "${DISPLAY:-}" ]; then echo "No display: run without --designer to see the circle printed."; exit 1; fi
    echo "Opening the designer with $example/vostrel.lc"
    loader=/usr/lib/wine/wine; arch=win32
    can_run_win32 || { loader=/usr/lib/wine/wine64; arch=win64; }
    export WINEPREFIX="$demo/prefix-$arch" WINEARCH=$arch
    exec env LC_ALL=pl_PL.UTF-8 WINEDLLOVERRIDES="winemenubuilder.exe=d" "$loader" "$program" "$(winpath "$example/vostrel.lc")"
fi

echo "== 1. Building the installer from $example"
# The program that runs here may be the 64-bit test build (see above).
allow=()
[ "$program" = "$build/windows/app/devudo.exe" ] || allow=(--allow-pe32plus)
"$build/native/devudo-build" "$example/vostrel.fs" "${allow[@]}" --stub "$program" -o "$demo/inst-linux.exe"
cp "$program" "$demo/devudo.exe"
wine_env run "$state" "$test_wine_arch" "$demo/devudo.exe" /build "$(winpath "$example/vostrel.fs")" \
    /out "$(winpath "$demo/inst-wine.exe")" | from_windows
if cmp -s "$demo/inst-linux.exe" "$demo/inst-wine.exe"; then
    echo "   both builders wrote the same $(stat -c %s "$demo/inst-linux.exe") bytes"
else
    echo "   the two installers differ!"; exit 1
fi
"$build/native/devudo-inspect" "$demo/inst-linux.exe" | sed 's/^/   /'

echo "== 2. Silent installation: inst.exe /S /D=C:\\Programy"
set +e
wine_env run "$state" "$test_wine_arch" "$demo/inst-linux.exe" /S '/D=C:\Programy' 2>&1 | from_windows | sed 's/^/   /'
status=${PIPESTATUS[0]}
set -e
echo "   exit code $status"
drive_c="$state/prefix-$test_wine_arch/drive_c"
echo "== 3. What was installed"
(cd "$drive_c/Programy" && find . -type f | sort | sed 's/^/   /')
wine_env exec "$state" "$test_wine_arch" sh -c '"$WINELOADER" reg query "HKCU\\Software\\Tarvelo\\Vostrel"' 2>/dev/null \
    | from_windows | sed 's/^/   /' || true
echo "   uninstall record inside deinst.exe:"
"$build/native/devudo-inspect" "$drive_c/Programy/Tarvelo/Vostrel/deinst.exe" | sed 's/^/   /'

echo "== 4. Silent removal: deinst.exe /S"
set +e
wine_env run "$state" "$test_wine_arch" "$drive_c/Programy/Tarvelo/Vostrel/deinst.exe" /S 2>&1 | from_windows | sed 's/^/   /'
status=${PIPESTATUS[0]}
set -e
echo "   exit code $status"
echo "== 5. What is left"
(cd "$drive_c/Programy" && find . | sort | sed 's/^/   /')
