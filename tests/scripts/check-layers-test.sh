#!/usr/bin/env bash
# The layer check on a small planted tree: the includes each layer may use
# pass, and each crossing is caught under its own heading.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/layered
failures=0

# Adds an include line to a file of the tree in $tree.
plant() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "$2" >>"$tree/$1"; }

# A tree in which every layer uses the layers below it.
plant common/Text.h '#include <string>'
plant container/Package.cpp '#include "common/Text.h"'
plant app/core/installer/Line.cpp '#include "container/Package.h"'
plant app/core/uninstaller/Record.cpp '#include "app/core/installer/Line.h"'
plant shell/Registry.cpp '#include <windows.h>'
plant shell/Registry.cpp '#include "common/Errors.h"'
plant environment/Runtime.cpp '#include "shell/FileOperations.h"'
plant app/ui/Grid.cpp '#include "app/core/designer/Definition.h"'
plant app/ui/Grid.cpp '#include "shell/WinHandles.h"'
plant dialogs/MessageForm.cpp '#include "app/ui/Window.h"'
plant dialogs/MessageFormLayout.cpp '#include "common/Text.h"'
plant app/run/Commands.cpp '#include "shell/ShellRun.h"'
plant app/installer/Run.cpp '#include "app/run/Commands.h"'
plant app/installer/Run.cpp '#include "dialogs/mojeDialog.h"'
plant app/uninstaller/Run.cpp '#include "app/run/Commands.h"'
plant app/startup/Start.cpp '#include "app/installer/Run.h"'
plant app/startup/Start.cpp '#include "app/uninstaller/Run.h"'
plant app/Unit1.cpp '#include "app/designer/Pages.h"'

if ! output=$("$check" "$tree" 2>&1); then
    echo "the layered tree is refused:"
    echo "$output"
    failures=1
fi

# file | include planted there | heading it is reported under
crossings=(
    'common/Text.cpp|#include <windows.h>|Windows headers in the portable core'
    'app/core/startup/Arguments.cpp|#include <winreg.h>|Windows headers in the portable core'
    'dialogs/MessageFormLayout.h|#include <commctrl.h>|Windows headers in the portable core'
    'container/Package.cpp|#include "shell/Registry.h"|common/ or container/ depending on a layer above'
    'common/Text.cpp|#include "app/core/installer/Line.h"|common/ or container/ depending on a layer above'
    'app/core/installer/Line.cpp|#include "shell/Registry.h"|app/core/ depending on a Windows layer or a role'
    'app/core/installer/Line.cpp|#include "app/ui/Window.h"|app/core/ depending on a Windows layer or a role'
    'shell/ShellRun.cpp|#include "app/ui/ResourceIds.h"|shell/ or environment/ reaching into app/ or dialogs/'
    'shell/FileOperations.cpp|#include "dialogs/mojeDialog.h"|shell/ or environment/ reaching into app/ or dialogs/'
    'environment/Runtime.cpp|#include "app/ui/Application.h"|shell/ or environment/ reaching into app/ or dialogs/'
    'shell/Registry.cpp|#include "environment/Runtime.h"|shell/ depending on environment/'
    'app/ui/Grid.h|#include "dialogs/mojeDialog.h"|app/ui/ reaching up'
    'app/ui/Grid.cpp|#include "app/Unit1.h"|app/ui/ reaching up'
    'app/ui/CheckList.cpp|#include "app/designer/Pages.h"|app/ui/ reaching up'
    'app/ui/Grid.cpp|#include "app/run/Commands.h"|app/ui/ reaching up'
    'dialogs/TimedNotice.cpp|#include "app/installer/Run.h"|dialogs/ reaching up'
    'dialogs/MessageForm.h|#include "app/Unit1.h"|dialogs/ reaching up'
    'app/installer/Run.cpp|#include "app/uninstaller/Run.h"|app/installer/ and app/uninstaller/ including each other'
    'app/uninstaller/Run.cpp|#include "app/installer/Wizard.h"|app/installer/ and app/uninstaller/ including each other'
    'app/run/Commands.cpp|#include "app/installer/Run.h"|app/run/ depending on a role'
    'app/run/Commands.cpp|#include "app/Unit1.h"|app/run/ depending on a role'
)
layered=$tree
for crossing in "${crossings[@]}"; do
    IFS='|' read -r file include heading <<<"$crossing"
    tree=$work/crossing
    rm -rf "$tree"
    cp -r "$layered" "$tree"
    plant "$file" "$include"
    if output=$("$check" "$tree" 2>&1); then
        echo "not caught: $include in $file"
        failures=$((failures + 1))
    elif ! grep -qF "$heading" <<<"$output" || ! grep -qF "$file:" <<<"$output"; then
        echo "$include in $file not reported under \"$heading\":"
        echo "$output"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "every crossing caught (${#crossings[@]})"
exit $((failures > 0))
