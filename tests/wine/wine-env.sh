#!/usr/bin/env bash
# A private Wine for tests: its own prefix, HOME and Xvfb display, kept in a
# state folder (one per build folder), so a test run never touches the real home.
#
#   wine-env.sh start STATE ARCH        prepare prefix, display and a persistent wineserver
#   wine-env.sh run   STATE ARCH EXE [ARGS...]   run a Windows program (starts what is missing)
#   wine-env.sh exec  STATE ARCH CMD [ARGS...]   run a host command inside that environment
#   wine-env.sh keep  STATE ARCH EXE    start EXE in the background, its output to the log
#   wine-env.sh stop  STATE             end wineserver and Xvfb
#
# ARCH is win32 or win64. Wine runs under the locale DEVUDO_WINE_LOCALE (start
# and run alike; default pl_PL.UTF-8, which gives code page 1250; C.UTF-8
# gives 1252); keep a state of another locale apart from the 1250 ones.
# DEVUDO_WINE_LOGPIXELS=N (start and run alike) gives the state's display N
# dots per inch instead of 96; keep such a state apart from the 96-DPI ones.
# DEVUDO_WINE_TEMPLATE=OTHER_STATE (start) makes a missing prefix as a copy of
# that state's finished one.
set -euo pipefail

cmd=${1:?command}; state=${2:?state folder}
[ -d "$state" ] || mkdir -p "$state"
case "$state" in /*) ;; *) state="$PWD/$state" ;; esac
# Process start-up is costly on small machines: the fast path below forks
# nothing but the final exec.

export HOME="$state/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export WINEDEBUG=-all
# No debugger: a program that crashes ends at once with its exception's code
# instead of waiting for the test's timeout in a debugger.
export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d;mscoree=d;mshtml=d${DEVUDO_EXTRA_DLLOVERRIDES:+;$DEVUDO_EXTRA_DLLOVERRIDES}"
# The code page for Wine; set per command so this shell does not try the locale.
W="env LC_ALL=${DEVUDO_WINE_LOCALE:-pl_PL.UTF-8}"

set_arch() {
    export WINEARCH=$1
    export WINEPREFIX="$state/prefix-$1"
    if [ "$1" = win64 ]; then
        export WINELOADER=/usr/lib/wine/wine64
    else
        export WINELOADER=/usr/lib/wine/wine
    fi
}

server_running() {
    local name socket
    name=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for socket in /tmp/.wine-"$EUID"/"$name"/socket /tmp/wine-*/"$name"/socket; do
        if [ -S "$socket" ]; then
            echo "$socket" >"$state/socket-$WINEARCH"
            return 0
        fi
    done
    return 1
}

log() { echo "$*" >>"$state/env.log"; }

# The DPI the caller asks for, and whether the prefix has it (no fork: the
# fast path asks too).
wanted_dpi=${DEVUDO_WINE_LOGPIXELS:-96}
prefix_has_dpi() {
    local dpi=96
    [ -f "$WINEPREFIX/.devudo-logpixels" ] && read -r dpi <"$WINEPREFIX/.devudo-logpixels"
    [ "$dpi" = "$wanted_dpi" ]
}

# Wine takes the display's DPI from LogPixels when its server starts: the
# server is ended so that the next program meets the new value.
set_dpi() {
    local key
    prefix_has_dpi && return
    log "LogPixels $wanted_dpi in $WINEPREFIX"
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
        timeout 60 $W "$WINELOADER" reg add "$key" /v LogPixels /t REG_DWORD /d "$wanted_dpi" /f \
            </dev/null >>"$state/env.log" 2>&1
    done
    timeout 60 wineserver -k </dev/null >>"$state/env.log" 2>&1 || true
    timeout 60 wineserver -w </dev/null >>"$state/env.log" 2>&1 || true
    rm -f "$state/socket-$WINEARCH"
    echo "$wanted_dpi" >"$WINEPREFIX/.devudo-logpixels"
}

start_display() {
    if [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null && [ -s "$state/display" ]; then
        return
    fi
    rm -f "$state/display"
    # -displayfd picks a free display number and writes it to fd 3.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" \
        </dev/null >>"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 1 100); do
        [ -s "$state/display" ] && break
        sleep 0.05
    done
    [ -s "$state/display" ] || { echo "Xvfb did not start (see $state/xvfb.log)" >&2; exit 1; }
}

ensure_started() {
    mkdir -p "$HOME"
    start_display
    export DISPLAY=":$(head -n1 "$state/display")"
    local template="${DEVUDO_WINE_TEMPLATE:+$DEVUDO_WINE_TEMPLATE/prefix-$WINEARCH}"
    if [ ! -f "$WINEPREFIX/.devudo-ready" ] && [ -n "$template" ] && [ -f "$template/.devudo-ready" ]; then
        # A copy of a finished prefix instead of a second wineboot: seconds of
        # CPU saved; the DPI is set below as for any prefix.
        log "copying $template to $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        cp -a --reflink=auto "$template" "$WINEPREFIX"
    fi
    # The user's folders (Desktop, Documents ...) are links into the state's
    # home: in a copy they lead into the template's, and two Wines would share
    # one desktop, each test removing the other's links. Checked at every
    # start, so that a copy made before this rule is mended too.
    local link target
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
        [ -L "$link" ] || continue
        target=$(readlink "$link")
        [ "$target" != "$HOME" ] && [ "${target##*/}" = home ] && [ -d "${target%/home}/prefix-$WINEARCH" ] &&
            ln -sfn "$HOME" "$link"
    done
    if [ ! -f "$WINEPREFIX/.devudo-ready" ]; then
        log "creating $WINEPREFIX"
        timeout 300 $W "$WINELOADER" wineboot -i </dev/null >>"$state/env.log" 2>&1 || true
        # Without a window manager every closing window would wait for one.
        timeout 60 $W "$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
            </dev/null >>"$state/env.log" 2>&1
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
        timeout 60 wineserver -w </dev/null >>"$state/env.log" 2>&1 || true
        touch "$WINEPREFIX/.devudo-ready"
    fi
    set_dpi
    # A persistent wineserver, its output away from the caller's pipes; started
    # once, then found again by its socket.
    if ! server_running; then
        $W wineserver -p </dev/null >>"$state/env.log" 2>&1 || true
        timeout 60 $W "$WINELOADER" wineboot </dev/null >>"$state/env.log" 2>&1 || true
        server_running || true
    fi
}

fast_path_ready() {
    local pid socket display
    [ -f "$WINEPREFIX/.devudo-ready" ] && [ -f "$state/socket-$WINEARCH" ] && [ -f "$state/xvfb.pid" ] || return 1
    prefix_has_dpi || return 1
    read -r pid <"$state/xvfb.pid" && kill -0 "$pid" 2>/dev/null || return 1
    read -r socket <"$state/socket-$WINEARCH" && [ -S "$socket" ] || return 1
    read -r display <"$state/display" || return 1
    export DISPLAY=":$display"
}

with_lock() {
    fast_path_ready && return
    exec 9>"$state/lock"
    flock 9
    ensure_started
    flock -u 9
}

case "$cmd" in
start)
    set_arch "${3:?arch}"
    with_lock
    ;;
run)
    set_arch "${3:?arch}"; shift 3
    with_lock
    # ctest applies its own per-test timeout. A Windows program's own fault
    # ends it with an exception code; a signal that kills the loader is
    # Wine's own crash (seen once at a test program's end, after every test
    # passed), so the program is run once more, saying so.
    $W "$WINELOADER" "$@" <&0 &
    child=$!
    trap 'kill "$child" 2>/dev/null' TERM INT
    status=0
    wait "$child" || status=$?
    trap - TERM INT
    if [ "$status" -eq $((128 + 11)) ]; then
        echo "wine-env: Wine's loader died of SIGSEGV; the program runs again" >&2
        exec $W "$WINELOADER" "$@"
    fi
    # A test program that found Wine's file dialog hung while it was being
    # made (tests/support/WindowWatchers.h: kWineDialogHung) runs once more.
    if [ "$status" -eq 86 ]; then
        echo "wine-env: Wine's file dialog hung; the program runs again" >&2
        exec $W "$WINELOADER" "$@"
    fi
    exit "$status"
    ;;
exec)
    set_arch "${3:?arch}"; shift 3
    with_lock
    exec $W "$@"
    ;;
keep)
    # A program that lives as long as the Wine (the server's end ends it),
    # started apart from the caller's pipes.
    set_arch "${3:?arch}"
    with_lock
    setsid $W "$WINELOADER" "${4:?program}" </dev/null >>"$state/env.log" 2>&1 &
    ;;
stop)
    for arch in win32 win64; do
        set_arch $arch
        [ -d "$WINEPREFIX" ] && timeout 30 wineserver -k </dev/null >/dev/null 2>&1 || true
    done
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
        rm -f "$state/xvfb.pid" "$state/display"
    fi
    ;;
*)
    echo "unknown command: $cmd" >&2
    exit 2
    ;;
esac
