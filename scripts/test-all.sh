#!/usr/bin/env bash
# Installs what is missing, builds everything from the current sources and runs
# every test: native ones directly, Windows ones under a private Wine + Xvfb.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

wine_state="$test_windows_build/wine"
stop_wine() { "$root/tests/wine/wine-env.sh" stop "$wine_state" || true; }
trap stop_wine EXIT
"$root/tests/wine/wine-env.sh" start "$wine_state" "$test_wine_arch"

cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
