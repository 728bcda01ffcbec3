#!/usr/bin/env bash
# Configures (from CMakePresets.json) and builds every configuration: native
# core + tests (with sanitizers), the 32-bit Windows program + tests, and,
# where this machine cannot run 32-bit code, a 64-bit Windows build for the
# tests. Build folders go under $DEVUDO_BUILD_DIR (default: build/).
set -euo pipefail
source "$(dirname "$0")/common.sh"

configure() {  # preset, folder, extra cmake arguments...
    local preset=$1 dir=$2; shift 2
    [ -f "$dir/build.ninja" ] || (cd "$root" && cmake --preset "$preset" -B "$dir" "$@" >/dev/null)
}

configure native "$build/native" -DDEVUDO_BUILT_STUB="$build/windows/app/devudo.exe"
configure windows "$build/windows"
cmake --build "$build/native" --parallel "$(nproc)"
if [ "$test_windows_build" = "$build/windows" ]; then
    cmake --build "$build/windows" --parallel "$(nproc)"
else
    # The tests run on the 64-bit build here: of the 32-bit one only the program.
    cmake --build "$build/windows" --parallel "$(nproc)" --target devudo
    configure windows64 "$test_windows_build"
    cmake --build "$test_windows_build" --parallel "$(nproc)"
fi

# One ctest run covers the native tests and the Windows tests under Wine.
cat >"$build/CTestTestfile.cmake" <<EOT
subdirs("$build/native")
subdirs("$test_windows_build")
add_test(host.scripted_modes_on_the_example "$root/tests/scripts/scripted-modes.sh" "$build/native/devudo-build" "$test_windows_build/app/devudo.exe" "$test_windows_build/wine" "$test_wine_arch" "$root/examples/vostrel")
set_tests_properties(host.scripted_modes_on_the_example PROPERTIES COST 50 TIMEOUT 600 RESOURCE_LOCK example_product)
# Both install the example product: its links and registration are shared.
add_test(host.signed_installer_on_the_example "$root/tests/scripts/signed-installer.sh" "$build/native/devudo-build" "$build/native/devudo-inspect" "$test_windows_build/app/devudo.exe" "$test_windows_build/wine" "$test_wine_arch" "$root/examples/vostrel")
set_tests_properties(host.signed_installer_on_the_example PROPERTIES COST 50 TIMEOUT 600 RESOURCE_LOCK example_product)
add_test(host.folder_tree_end_to_end "$root/tests/scripts/folder-tree.sh" "$build/native/devudo-build" "$build/native/devudo-inspect" "$test_windows_build/app/devudo.exe" "$test_windows_build/wine" "$test_wine_arch")
set_tests_properties(host.folder_tree_end_to_end PROPERTIES COST 40 TIMEOUT 600)
add_test(host.full_disk_during_install "$root/tests/scripts/full-disk-install.sh" "$build/native/devudo-build" "$test_windows_build/app/devudo.exe" "$test_windows_build/wine" "$test_wine_arch")
set_tests_properties(host.full_disk_during_install PROPERTIES COST 20 TIMEOUT 300)
# Every reader of outside bytes fuzzed for 10 s a target (scripts/fuzz.sh runs
# them longer): built by the first test, niced, while the window tests wait on
# their windows; then one test per target.
add_test(host.fuzz_build env DEVUDO_FUZZ_BUILD_DIR=$build/fuzz "$root/scripts/fuzz.sh" --build)
set_tests_properties(host.fuzz_build PROPERTIES FIXTURES_SETUP fuzz_built TIMEOUT 900 COST 200)
# The benchmark in its tiny form: correctness only (bytes installed, exit codes).
add_test(host.benchmark_tiny "$root/scripts/benchmark.sh" --tiny)
set_tests_properties(host.benchmark_tiny PROPERTIES COST 50 TIMEOUT 900)
EOT
for target in $(bash "$root/scripts/fuzz.sh" --list); do
    echo "add_test(host.fuzz.$target env DEVUDO_FUZZ_BUILD_DIR=$build/fuzz DEVUDO_FUZZ_TARGETS=$target \"$root/scripts/fuzz.sh\" --no-build 10)"
    echo "set_tests_properties(host.fuzz.$target PROPERTIES FIXTURES_REQUIRED fuzz_built TIMEOUT 300)"
done >>"$build/CTestTestfile.cmake"
if [ "$test_windows_build" != "$build/windows" ]; then
    # The 32-bit program itself is checked where its tests cannot run.
    echo "add_test(host.devudo_i686_imports_only_known_dlls \"$root/tests/app/check-imports.sh\" i686-w64-mingw32-objdump \"$build/windows/app/devudo.exe\")" \
        >>"$build/CTestTestfile.cmake"
fi
# The 32-bit program is what every installer carries: its size is held to a budget.
echo "add_test(host.devudo_i686_size_within_budget \"$root/tests/app/check-size.sh\" \"$build/windows/app/devudo.exe\" 580000)" \
    >>"$build/CTestTestfile.cmake"
echo "Built: $build/windows/app/devudo.exe"
