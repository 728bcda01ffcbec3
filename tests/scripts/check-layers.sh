#!/usr/bin/env bash
# The layers keep to their side. Lowest first:
#   common/, container/     portable, no Windows header
#   app/core/               the roles' portable halves
#   shell/, environment/    wrappers of the system; they show nothing
#   app/ui/                 the window toolkit
#   dialogs/                message forms and timed notices
#   the roles               app/installer, app/uninstaller, app/designer,
#                           app/startup, app/run (what both runs share) and
#                           the main window app/Unit1.*
# A layer includes only layers below it, so nothing below the roles includes
# a role, and no cycle can form.
set -euo pipefail
root=${1:?source root}
cd "$root"
status=0

report() { echo "$1:"; echo "$2" | sed 's/^/  /'; status=1; }

# The includes in the given folders or files that match a pattern and not the
# allowed one ("" allows none).
includes() {
    local pattern=$1 allowed=$2
    shift 2
    local found
    found=$(grep -rsnE "#include *$pattern" "$@" --include='*.h' --include='*.cpp' || true)
    if [ -n "$allowed" ]; then found=$(echo "$found" | grep -vE "#include *$allowed" || true); fi
    echo "$found"
}

windows_headers='<(windows|win[a-z0-9]*|shlobj|shellapi|shlwapi|shobjidl|commctrl|commdlg|objbase|ole2|oleauto|richedit|mmsystem)\.h>'
found=$(includes "$windows_headers" '' common container app/core dialogs/MessageFormLayout.h dialogs/MessageFormLayout.cpp)
[ -z "$found" ] || report "Windows headers in the portable core" "$found"

found=$(includes '"(app|shell|dialogs|environment)/' '' common container)
[ -z "$found" ] || report "common/ or container/ depending on a layer above" "$found"

found=$(includes '"(app|shell|dialogs|environment)/' '"app/core/' app/core)
[ -z "$found" ] || report "app/core/ depending on a Windows layer or a role" "$found"

found=$(includes '"(app|dialogs)/' '' shell environment)
[ -z "$found" ] || report "shell/ or environment/ reaching into app/ or dialogs/" "$found"

found=$(includes '"environment/' '' shell)
[ -z "$found" ] || report "shell/ depending on environment/, which stands on it" "$found"

found=$(includes '"(app|dialogs)/' '"app/(ui|core)/' app/ui)
[ -z "$found" ] || report "app/ui/ reaching up into dialogs/, a role or the main window" "$found"

found=$(includes '"app/' '"app/(ui|core)/' dialogs)
[ -z "$found" ] || report "dialogs/ reaching up into a role or the main window" "$found"

found=$(includes '"app/uninstaller/' '' app/installer; includes '"app/installer/' '' app/uninstaller)
[ -z "$found" ] || report "app/installer/ and app/uninstaller/ including each other (app/run/ is theirs to share)" "$found"

found=$(includes '"app/' '"app/(ui|core|run)/' app/run)
[ -z "$found" ] || report "app/run/ depending on a role it serves or the main window" "$found"

exit $status
