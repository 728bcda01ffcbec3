#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine (clang and
# libFuzzer's runtime for scripts/fuzz.sh included). Idempotent:
# when everything is present it changes nothing and asks no package server.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ zlib1g-dev googletest
    g++-mingw-w64-i686-posix mingw-w64-i686-dev
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
    wine wine32:i386 wine64 fonts-wine
    xvfb xauth x11-utils imagemagick liblnk-utils locales
    osslsigncode openssl nsis
    clang libclang-rt-14-dev
)

# Wine takes code page 1250 from LC_ALL=pl_PL.UTF-8; file names with Polish
# letters also need that locale to exist on the host.
ensure_polish_locale() {
    locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$' && return
    "${sudo_cmd[@]}" sh -c "grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' >> /etc/locale.gen"
    "${sudo_cmd[@]}" locale-gen >/dev/null
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -eq 0 ]; then
    ensure_polish_locale
    exit 0
fi

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_polish_locale
