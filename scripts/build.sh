#!/usr/bin/env bash
# Configures and builds every configuration: native core + tests (with
# sanitizers), the 32-bit Windows program + tests, and, where this machine
# cannot run 32-bit code, a 64-bit Windows build for the tests.
set -euo pipefail
source "$(dirname "$0")/common.sh"

configure() {  # folder, extra cmake arguments...
    local dir=$1; shift
    [ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure "$build/native" -DDEVUDO_SANITIZE=ON -DDEVUDO_BUILT_STUB="$build/windows/app/devudo.exe"
configure "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake"
cmake --build "$build/native"
cmake --build "$build/windows"
if [ "$test_windows_build" != "$build/windows" ]; then
    configure "$test_windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake"
    cmake --build "$test_windows_build"
fi

# One ctest run covers the native tests and the Windows tests under Wine.
cat >"$build/CTestTestfile.cmake" <<EOT
subdirs("$build/native")
subdirs("$test_windows_build")
add_test(host.scripted_modes_on_the_example "$root/tests/scripts/scripted-modes.sh" "$build/native/devudo-build" "$test_windows_build/app/devudo.exe" "$test_windows_build/wine" "$test_wine_arch" "$root/examples/vostrel")
set_tests_properties(host.scripted_modes_on_the_example PROPERTIES RESOURCE_LOCK desktop TIMEOUT 600)
add_test(host.signed_installer_on_the_example "$root/tests/scripts/signed-installer.sh" "$build/native/devudo-build" "$build/native/devudo-inspect" "$test_windows_build/app/devudo.exe" "$test_windows_build/wine" "$test_wine_arch" "$root/examples/vostrel")
set_tests_properties(host.signed_installer_on_the_example PROPERTIES RESOURCE_LOCK desktop TIMEOUT 600)
EOT
echo "Built: $build/windows/app/devudo.exe"
