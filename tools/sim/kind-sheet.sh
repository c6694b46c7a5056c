#!/usr/bin/env bash
# A picture of the field with one ball of every kind the game makes (tundrix-levels sheet), as the
# game shows it a second and a half into play, and the legend of where each kind stands.
# Usage: tools/sim/kind-sheet.sh [OUT.png]   (runs build/release/tundrix-sim and tundrix-levels,
#        or $TUNDRIX_SIM and $TUNDRIX_LEVELS)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sim=${TUNDRIX_SIM:-$here/../../build/release/tundrix-sim}
levels=${TUNDRIX_LEVELS:-$here/../../build/release/tundrix-levels}
out=${1:-kind-sheet.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/Levels"
# The sheet is level 2: the first level opens with the hint panel over the field.
cp "$here/../../data/Levels/1" "$work/data/Levels/1"
"$levels" sheet "$work/sheet.txt" >/dev/null
"$levels" write "$work/sheet.txt" "$work/data" 2 >/dev/null
"$sim" --mode levels --level 2 --data-dir "$work/data" --frames 200 --screenshot "$out" >/dev/null
grep '^#   ' "$work/sheet.txt" | sed 's/^#   //'
echo "picture in $out"
