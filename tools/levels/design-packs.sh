#!/bin/sh
# Designs packs FIRST..LAST of the campaign with real play: writes VARIANTS fields of every
# level (tools/levels/packs.py), calibrates each with RUNS games per strength, keeps per level
# the variant real play likes best (packs.py choose) and puts it in data/levels-src with its
# star scores, then builds the level files.
#
#   tools/levels/design-packs.sh FIRST LAST [VARIANTS [RUNS [WORK_DIR]]]
set -eu
first=$1
last=$2
variants=${3:-3}
runs=${4:-6}
work=${5:-$(mktemp -d)}
here=$(cd "$(dirname "$0")/../.." && pwd)
tool=$here/build/release/tundrix-levels
from=$(( (first - 1) * 15 + 1 ))
to=$(( last * 15 ))
args=""
v=0
while [ "$v" -lt "$variants" ]; do
    python3 "$here/tools/levels/packs.py" write "$work/v$v" 1 "$last" --variant "$v"
    "$tool" calibrate --runs "$runs" --table "$work/v$v.tsv" "$work/v$v" "$from" "$to" \
        > "$work/v$v.md"
    tail -1 "$work/v$v.md"
    args="$args $work/v$v.tsv $work/v$v"
    v=$((v + 1))
done
# shellcheck disable=SC2086
python3 "$here/tools/levels/packs.py" choose "$here/data/levels-src" $args || echo "(some levels are below 80 % for the careful player)"
"$tool" build "$here/data/levels-src" "$here/data"
