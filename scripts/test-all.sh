#!/usr/bin/env bash
# Installs what is missing, builds everything from the current sources and runs
# every test: native ones directly, Windows ones under a private Wine + Xvfb.
# Arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/install-deps.sh"

# The private Wine (prefix, display, server) is made while the build runs.
wine_state="$test_windows_build/wine"
mkdir -p "$wine_state"
stop_wine() { "$root/tests/wine/wine-env.sh" stop "$wine_state" || true; }
trap stop_wine EXIT
"$root/tests/wine/wine-env.sh" start "$wine_state" "$test_wine_arch" >>"$wine_state/start.log" 2>&1 &
wine_start=$!
bash "$root/scripts/build.sh"
wait "$wine_start" || { echo "The private Wine did not start (see $wine_state)" >&2; exit 1; }

cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
