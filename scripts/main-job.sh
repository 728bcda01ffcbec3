#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the designer under
# Wine on your display; without a display it says where the program is.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

exe="$build/windows/app/devudo.exe"
run_exe=$exe
arch=win32
loader=/usr/lib/wine/wine
if ! can_run_win32; then
    # This kernel cannot run 32-bit programs; show the 64-bit build of the same sources.
    run_exe="$test_windows_build/app/devudo.exe"
    arch=win64
    loader=/usr/lib/wine/wine64
fi
if [ -n "${DISPLAY:-}" ]; then
    export WINEPREFIX="${WINEPREFIX:-$HOME/.devudo-wine-$arch}" WINEARCH=$arch
    echo "Starting $run_exe under Wine on $DISPLAY"
    # Code page 1250, as on a Polish Windows.
    exec env LC_ALL=pl_PL.UTF-8 WINEDLLOVERRIDES="winemenubuilder.exe=d" "$loader" "$run_exe" "$@"
fi
echo "No display: the designer is at $exe"
