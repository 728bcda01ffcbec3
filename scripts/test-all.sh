#!/usr/bin/env bash
# Installs what is missing, builds everything from the current sources and runs
# every test: native ones directly, Windows ones under a private Wine + Xvfb.
# Arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/install-deps.sh"

# The private Wines (prefix, display, server; the second display's own for the
# window tests that run beside the first's; a third whose display has 144 DPI;
# a fourth whose machine code page is 1252 instead of 1250) are made while the
# build runs.
wine_states=("$test_windows_build/wine" "$test_windows_build/wine-2" "$test_windows_build/wine-dpi144"
    "$test_windows_build/wine-cp1252")
state_dpi() { case "$1" in *-dpi144) echo 144 ;; *) echo 96 ;; esac; }
state_locale() { case "$1" in *-cp1252) echo C.UTF-8 ;; *) echo pl_PL.UTF-8 ;; esac; }
stop_wine() {
    local state
    for state in "${wine_states[@]}"; do "$root/tests/wine/wine-env.sh" stop "$state" || true; done
}
trap stop_wine EXIT
# The first prefix is made by Wine, the others are copies of it.
start_wines() {
    local state
    for state in "${wine_states[@]}"; do
        mkdir -p "$state"
        DEVUDO_WINE_LOGPIXELS=$(state_dpi "$state") DEVUDO_WINE_LOCALE=$(state_locale "$state") \
            DEVUDO_WINE_TEMPLATE="${wine_states[0]}" "$root/tests/wine/wine-env.sh" start "$state" "$test_wine_arch" >>"$state/start.log" 2>&1 || return 1
    done
}
start_wines &
starting=$!
bash "$root/scripts/build.sh"
wait "$starting" || { echo "A private Wine did not start (see ${wine_states[*]})" >&2; exit 1; }
# Each Wine's desktop process kept for the whole run (see tests/wine/DesktopKeeper.cpp).
for state in "${wine_states[@]}"; do
    DEVUDO_WINE_LOGPIXELS=$(state_dpi "$state") DEVUDO_WINE_LOCALE=$(state_locale "$state") \
        "$root/tests/wine/wine-env.sh" keep "$state" "$test_wine_arch" \
        "$test_windows_build/tests/desktop_keeper.exe"
done

# Wine tests mostly wait (on windows, processes, the server): two more than
# the cores keeps both displays and the tests without a window going.
cd "$build"
ctest --output-on-failure -j "$(($(nproc) + 2))" "$@"
