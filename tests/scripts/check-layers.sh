#!/usr/bin/env bash
# The layers keep to their side: the portable core (with the dialogs' layout
# rules) includes no Windows header, and the shared Windows layers use nothing
# of app/ but its window toolkit.
set -euo pipefail
root=${1:?source root}
cd "$root"
status=0

report() { echo "$1:"; echo "$2" | sed 's/^/  /'; status=1; }

found=$(grep -rnE '#include *<(windows|winbase|winuser|shlobj|shellapi|commctrl|objbase)\.h>' \
    common container app/core dialogs/MessageFormLayout.* --include='*.h' --include='*.cpp' || true)
[ -z "$found" ] || report "Windows headers in the portable core" "$found"

found=$(grep -rnE '#include *"app/' shell dialogs environment --include='*.h' --include='*.cpp' \
    | grep -vE '#include *"app/ui/' || true)
[ -z "$found" ] || report "shared layers reaching into app/ beyond app/ui/" "$found"

found=$(grep -rnE '#include *"(app|shell|dialogs|environment)/' common container --include='*.h' --include='*.cpp' || true)
[ -z "$found" ] || report "common/ or container/ depending on a layer above" "$found"

exit $status
