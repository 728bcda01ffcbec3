#!/usr/bin/env bash
# Fails when the program statically imports a DLL outside Windows' KnownDLLs
# (plus the C runtime, which is loaded from the system folder as well), or the
# common dialogs' library, which only the designer loads when it needs it.
set -euo pipefail
objdump=$1; exe=$2
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt)\.dll$'
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "no imports found in $exe"; exit 1; }
bad=$(echo "$imports" | grep -Ev "$allowed" || true)
echo "imports: $(echo $imports)"
if [ -n "$bad" ]; then
    echo "not allowed: $bad"
    exit 1
fi
