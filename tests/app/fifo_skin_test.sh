#!/bin/bash
# A FIFO in place of a skin image (the mask and the main page): zantor must neither hang nor
# crash, and paints its first frame with the image left out.
set -u
zantor=$1
resources=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zantor-fifo-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp -r "$resources/skins" "$work/home/"
cp "$resources"/*.dat "$work/home/"
for image in main_mask.jpg main_normal.jpg; do
    rm "$work/home/skins/$image"
    mkfifo "$work/home/skins/$image"
done
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen timeout -s KILL 30 \
    "$zantor" --simulate --quit-after-first-frame --home "$work/home" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 0 ] || ! grep -q "first frame" "$work/out"; then
    echo "FAILED: exit status $status (137: hung and was killed)"
    cat "$work/err"
    exit 1
fi
grep -q "main_mask.jpg: it is not a regular file" "$work/err" || {
    echo "FAILED: the FIFO is not named on stderr"
    cat "$work/err"
    exit 1
}
echo "ok: started with FIFOs as skin images: $(tr '\n' ' ' <"$work/err")"
