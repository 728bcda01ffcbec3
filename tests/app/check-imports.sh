#!/usr/bin/env bash
# Fails when the program statically imports a DLL outside Windows' KnownDLLs
# (plus the C runtime, which is loaded from the system folder as well), or the
# common dialogs' library, which only the designer loads when it needs it.
#
# Fails too when the program or the project's own code calls a text function
# of Windows' narrow kind (...A): those go through the machine's code page,
# and every text crosses into Windows as UTF-16. The program's import table
# may hold only the few that the C and C++ runtime brings itself; the
# project's objects (given after the program) may call none.
set -euo pipefail
objdump=$1; exe=$2; nm=${3:-}; shift $(( $# < 3 ? $# : 3 ))
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt)\.dll$'
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "no imports found in $exe"; exit 1; }
bad=$(echo "$imports" | grep -Ev "$allowed" || true)
echo "imports: $(echo $imports)"
failed=0
if [ -n "$bad" ]; then
    echo "not allowed: $bad"
    failed=1
fi

# A narrow text function: a Windows name ending in a capital A after a small
# letter or digit (GetProcAddress and the like end otherwise).
narrow_name='[A-Z][A-Za-z0-9]*[a-z0-9]A'
# What the C/C++ runtime imports on its own (a trivial static program with
# threads, iostreams and std::system_category imports exactly these).
runtime_narrow='^(CreateEventA|CreateSemaphoreA|FormatMessageA|GetModuleHandleA|GetStartupInfoA|LoadLibraryA|OutputDebugStringA)$'
# Narrow functions the project's code may call: none carries text.
own_allowed='^$'

imported=$("$objdump" -p "$exe" | awk '/DLL Name:/ {in_dll=1; next} in_dll && NF >= 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' |
    grep -Ex "$narrow_name" | sort -u || true)
not_runtime=$(echo "$imported" | grep -Ev "$runtime_narrow" | grep -v '^$' || true)
if [ -n "$not_runtime" ]; then
    echo "narrow text functions imported by the program: $(echo $not_runtime)"
    failed=1
fi

if [ -n "$nm" ] && [ $# -gt 0 ]; then
    objects=()
    for object in "$@"; do
        case $object in *.a|*.o|*.obj) objects+=("$object") ;; esac
    done
    # i686: _Name@N or __imp__Name@N; x86-64: Name or __imp_Name.
    called=$("$nm" -u "${objects[@]}" 2>/dev/null | awk '$1 == "U" {print $2}' |
        sed -E 's/^__imp_//; s/^_//; s/@[0-9]+$//' | grep -Ex "$narrow_name" | grep -Ev "$own_allowed" |
        sort -u || true)
    if [ -n "$called" ]; then
        echo "narrow text functions called by the project's code: $(echo $called)"
        failed=1
    fi
else
    echo "no objects given: the project's own calls were not checked"
    failed=1
fi
exit $failed
