# Shared by the scripts: folders and the choice of the Windows build that tests run.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${DEVUDO_BUILD_DIR:-$root/build}"

# The program is a 32-bit Windows executable. Some Linux kernels run without
# 32-bit support, where Wine cannot start 32-bit programs; there the tests run a
# 64-bit build of the same sources instead.
can_run_win32() {
    /usr/lib/wine/wine --version >/dev/null 2>&1
}

if can_run_win32; then
    test_windows_build="$build/windows"
    test_wine_arch=win32
else
    test_windows_build="$build/windows64"
    test_wine_arch=win64
fi
