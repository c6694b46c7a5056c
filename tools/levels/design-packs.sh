#!/bin/sh
# Designs packs FIRST..LAST of the campaign with real play: writes VARIANTS fields of every
# level (tools/levels/packs.py; from the 4th variant on a little easier), puts each through the
# play checks (tundrix-levels validate --play) and calibrates it with RUNS games per strength,
# keeps per level the variant real play likes best among those the checks pass (packs.py
# choose) and puts it in data/levels-src, orders each pack by the difficulty play measured
# (packs.py order), plays the packs again at their final numbers with RUNS + 8 games for the
# star scores and the table (WORK_DIR/final.md), checks them once more and builds the level
# files. Levels that pass no variant are named; write more variants of them (--variant K).
#
#   tools/levels/design-packs.sh FIRST LAST [VARIANTS [RUNS [WORK_DIR]]]
#
# JOBS (default 7) is how many games run at once; LEVELS_SRC and DATA (default data/levels-src
# and data) are where the chosen sources and the level files go.
set -eu
first=$1
last=$2
variants=${3:-3}
runs=${4:-12}
work=${5:-$(mktemp -d)}
jobs=${JOBS:-7}
here=$(cd "$(dirname "$0")/../.." && pwd)
tool=$here/build/release/tundrix-levels
src=${LEVELS_SRC:-$here/data/levels-src}
data=${DATA:-$here/data}
from=$(( (first - 1) * 15 + 1 ))
to=$(( last * 15 ))
args=""
v=0
while [ "$v" -lt "$variants" ]; do
    ease=1.0
    [ "$v" -ge 3 ] && ease=$(echo "1 - 0.1 * ($v - 2)" | bc -l)
    python3 "$here/tools/levels/packs.py" write "$work/v$v" 1 "$last" --variant "$v" --ease "$ease"
    files=""
    n=$from
    while [ "$n" -le "$to" ]; do
        files="$files $(printf '%s/v%s/%03d.txt' "$work" "$v" "$n")"
        n=$((n + 1))
    done
    # shellcheck disable=SC2086
    "$tool" validate --play --jobs "$jobs" $files > "$work/v$v.play" 2>&1 || true
    "$tool" calibrate --runs "$runs" --jobs "$jobs" --table "$work/v$v.tsv" "$work/v$v" "$from" "$to" \
        > "$work/v$v.md" 2> "$work/v$v.log"
    echo "variant $v: $(grep -c 'play PROBLEMS' "$work/v$v.play" || true) levels refused by the play checks; $(tail -1 "$work/v$v.md")"
    args="$args $work/v$v.tsv $work/v$v"
    v=$((v + 1))
done
# shellcheck disable=SC2086
python3 "$here/tools/levels/packs.py" choose "$src" $args --table "$work/chosen.tsv" ||
    echo "(some levels passed no variant: see above)"
# Each pack in the order real play found it rising, then played again at its final numbers
# (they seed the runs) for its stars and its table, and checked once more.
p=$first
while [ "$p" -le "$last" ]; do
    python3 "$here/tools/levels/packs.py" order "$src" "$p" "$work/chosen.tsv"
    p=$((p + 1))
done
"$tool" calibrate --runs "$((runs + 8))" --jobs "$jobs" --set-stars --table "$work/final.tsv" \
    "$src" "$from" "$to" > "$work/final.md" 2> "$work/final.log"
cat "$work/final.md"
files=""
n=$from
while [ "$n" -le "$to" ]; do
    files="$files $(printf '%s/%03d.txt' "$src" "$n")"
    n=$((n + 1))
done
# shellcheck disable=SC2086
"$tool" validate --play --jobs "$jobs" $files > "$work/final.play" 2>&1 || grep -v ': ok\|: play ok' "$work/final.play"
"$tool" build "$src" "$data"
