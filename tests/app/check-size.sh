#!/usr/bin/env bash
# Fails when the program is larger than its budget: every installer and
# uninstaller starts with a copy of it.
set -euo pipefail
exe=$1; limit=${2:-500000}
[ -f "$exe" ] || { echo "no program at $exe"; exit 1; }
size=$(stat -c %s "$exe")
echo "$exe: $size bytes (limit $limit)"
if [ "$size" -gt "$limit" ]; then
    echo "the program is $((size - limit)) bytes over its limit"
    exit 1
fi
