#!/bin/sh
# The window program writes no file: it runs with a fresh home, XDG
# directories and temporary directory, on Qt's offscreen platform, and
# afterwards nothing may lie under them.
#
#   writes_nothing.sh TESSILO CHAIN_DRIVER PICTURE.bmp
#
# TESSILO is left running on PICTURE for a few seconds (start-up and the
# load from the command line), then ended; CHAIN_DRIVER runs the whole
# chain through the menus and quits.
set -eu
tessilo=$1
driver=$2
picture=$3

root=$(mktemp -d "${TMPDIR:-/tmp}/tessilo-home-XXXXXX")
trap 'rm -rf "$root"' EXIT
for name in home config data cache state runtime tmp; do mkdir -m 700 "$root/$name"; done

in_fresh_home() {
    env HOME="$root/home" TMPDIR="$root/tmp" \
        XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
        XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" \
        XDG_RUNTIME_DIR="$root/runtime" QT_QPA_PLATFORM=offscreen "$@"
}

status=0
in_fresh_home timeout 3 "$tessilo" "$picture" || status=$?
if [ "$status" -ne 124 ]; then
    echo "tessilo ended by itself with status $status" >&2
    exit 1
fi

in_fresh_home "$driver" "$picture"

written=$(find "$root" -mindepth 2)
if [ -n "$written" ]; then
    echo "written:" >&2
    echo "$written" >&2
    exit 1
fi
