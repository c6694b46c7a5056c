#!/usr/bin/env bash
# Pictures of the play display for a look by eye, in English and in Russian: Endless, Adventure
# and a campaign level a few shots in, and the bonus panel open.
# Usage: tools/sim/hud-pictures.sh [OUT_DIR]   (runs build/release/tundrix-sim, or $TUNDRIX_SIM)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sim=${TUNDRIX_SIM:-$here/../../build/release/tundrix-sim}
out=${1:-hud-pictures}
mkdir -p "$out"
bonus=$(mktemp)
trap 'rm -f "$bonus"' EXIT
# The bonus button is pressed once the built-in player's two shots have landed.
echo '[{"frame": 300, "click": "HudBonusButton"}]' >"$bonus"
for lang in en ru; do
    "$sim" --language "$lang" --mode endless --autoplay 4 --frames 420 \
        --screenshot "$out/hud_endless_$lang.png"
    "$sim" --language "$lang" --mode adventure --autoplay 4 --frames 420 \
        --screenshot "$out/hud_adventure_$lang.png"
    "$sim" --language "$lang" --mode levels --level 2 --autoplay 2 --frames 390 \
        --script "$bonus" --screenshot-at "299:$out/hud_levels_$lang.png" \
        --screenshot "$out/hud_bonus_panel_$lang.png"
done
echo "pictures in $out"
