#!/usr/bin/env python3
"""The campaign's plain-ball packs, written as level sources.

Each pack of 15 levels has a theme: a set of shapes its fields are cut from, a palette and the
layouts it uses. Within a pack the difficulty rises level by level to its 13th level and dips for
the last two, so a pack ends on a breather; from one pack to the next the starting difficulty
rises by a small step, so there is no cliff between packs.

What makes a level harder here:
- more colours (three at first, eight at the end of the campaign);
- a deeper field;
- smaller same-colour clusters: a cluster of two bursts with the shot that completes it, a lone
  ball needs two shots, so a field of pairs and singles has to be earned shot by shot;
- colours chosen by the game as it builds the field (nochain: no two neighbours alike; random),
  which the player cannot learn by heart.

A field never holds a big single-colour block: one shot must never take more than a third of a
level (tundrix-levels validate --play checks it in real play). Every ball hangs from the
ceiling of anchors through touching balls, and none hangs by a single neighbour.

    tools/levels/packs.py write OUT_DIR FIRST_PACK LAST_PACK [--variant K] [--ease F]

writes OUT_DIR/NNN.txt for the levels of those packs. The same pack and variant always give
the same levels; the variant gives another field of the same design, for when real play turns
one down; --ease scales the difficulty (0.7: a level real play found too hard for its place).
The star scores written are placeholders until play gives them.

    tools/levels/packs.py choose OUT_DIR TABLE_1 DIR_1 [TABLE_2 DIR_2 ...]

takes, level by level, the variant that real play likes best (calibration tables written by
`tundrix-levels calibrate --table` over each variant's folder): the careful player must win it
on at least 80 % of its runs, and among those the one whose casual win rate is nearest the
level's place on the pack's curve wins. Its source goes to OUT_DIR with the star scores from
play.
"""

import os
import random
import sys

COLS = 12
ROWS = 20

# Colour letters in the order packs take them up.
COLOUR_ORDER = "rbygakwv"
COLOUR_NAMES = {"r": "red", "b": "blue", "y": "yellow", "g": "green", "a": "aqua",
                "k": "black", "w": "white", "v": "violet"}

# Forty themes: a name, the shapes its fields are cut from and the layouts it prefers.
THEMES = [
    ("First Light", ["band", "arch"], "shifted"),
    ("Harbour", ["waves", "band"], "mixed"),
    ("Orchard", ["trees", "band"], "shifted"),
    ("Lanterns", ["lanterns", "arch"], "mixed"),
    ("Glacier", ["valley", "band"], "shifted"),
    ("Market", ["stalls", "waves"], "mixed"),
    ("Cathedral", ["arch", "towers"], "square"),
    ("Reef", ["waves", "valley"], "shifted"),
    ("Loom", ["stripes", "band"], "mixed"),
    ("Bridges", ["bridge", "arch"], "square"),
    ("Meadow", ["trees", "waves"], "shifted"),
    ("Clockwork", ["diamond", "towers"], "mixed"),
    ("Aurora", ["valley", "waves"], "shifted"),
    ("Citadel", ["towers", "bridge"], "square"),
    ("Tide Pools", ["lanterns", "valley"], "mixed"),
    ("Mosaic", ["diamond", "stripes"], "shifted"),
    ("Canyon", ["valley", "towers"], "mixed"),
    ("Garden Maze", ["stalls", "diamond"], "square"),
    ("Night Train", ["band", "bridge"], "mixed"),
    ("Snowfall", ["trees", "lanterns"], "shifted"),
    ("Kite Festival", ["diamond", "waves"], "mixed"),
    ("Lighthouse", ["towers", "arch"], "square"),
    ("Coral Gate", ["arch", "valley"], "shifted"),
    ("Spice Road", ["stalls", "band"], "mixed"),
    ("Stained Glass", ["diamond", "arch"], "shifted"),
    ("Dunes", ["waves", "stripes"], "mixed"),
    ("Observatory", ["arch", "diamond"], "square"),
    ("Rainforest", ["trees", "valley"], "shifted"),
    ("Foundry", ["towers", "stalls"], "mixed"),
    ("Carnival", ["lanterns", "diamond"], "shifted"),
    ("Fjord", ["valley", "bridge"], "mixed"),
    ("Palace", ["arch", "towers"], "square"),
    ("Deep Sea", ["waves", "lanterns"], "shifted"),
    ("Volcano", ["valley", "diamond"], "mixed"),
    ("Starfield", ["stripes", "diamond"], "shifted"),
    ("Thunderhead", ["band", "waves"], "mixed"),
    ("Labyrinth", ["stalls", "bridge"], "square"),
    ("Crystal Caves", ["diamond", "valley"], "shifted"),
    ("Summit", ["towers", "trees"], "mixed"),
    ("Grand Finale", ["arch", "diamond", "waves"], "mixed"),
]

# Difficulty of the 15 levels of a pack, 0..1 before the pack's own step: rising to the 13th
# level, then a dip.
SHAPE_OF_PACK = [0.00, 0.08, 0.16, 0.22, 0.30, 0.36, 0.44, 0.50, 0.58, 0.66, 0.74, 0.82,
                 1.00, 0.55, 0.65]


def difficulty(pack, index):
    """0 (the first level) .. about 2 (the hardest of the last pack)."""
    return pack / 39.0 * 1.2 + SHAPE_OF_PACK[index] * 0.8


def colours_for(pack, d):
    """Three colours in the first packs, eight in the last ones."""
    n = 3 + int(round(pack / 39.0 * 4.0 + d * 0.6))
    return max(3, min(8, n))


# ---- shapes: which cells of a depth-deep field hold a ball

def shape_mask(name, depth, rng, shifted):
    width = [COLS - 1 if shifted and r % 2 == 1 else COLS for r in range(depth)]
    cells = set()
    for r in range(depth):
        for c in range(width[r]):
            x = c - (width[r] - 1) / 2.0  # -5.5 .. 5.5
            keep = True
            if name == "band":
                keep = True
            elif name == "arch":
                # Full at the top, a rounded opening in the middle below.
                keep = not (r >= depth // 2 and abs(x) < (r - depth // 2 + 1) * 0.9)
            elif name == "waves":
                crest = depth - 1 - int(round((1 + __import__("math").sin(x * 0.9)) * 1.4))
                keep = r <= crest
            elif name == "trees":
                # Trunks under a full canopy.
                keep = r < max(2, depth - 3) or (int(x + 6) % 4) in (1, 2)
            elif name == "lanterns":
                keep = r < 2 or (int(x + 6) % 6) in (1, 2, 3, 4)
            elif name == "valley":
                keep = r <= depth - 1 - int(abs(x) < 2.6) * 2
            elif name == "stalls":
                keep = r < 2 or (int(x + 6) % 4) != 3 or r < depth - 2
            elif name == "towers":
                keep = r < 2 or abs(x) > 2.4 or r < depth - 3
            elif name == "bridge":
                keep = r < depth - 2 or abs(x) > 3.4
            elif name == "stripes":
                keep = True
            elif name == "diamond":
                keep = r < 2 or abs(x) <= (depth - r) * 1.6 + 1
            if keep:
                cells.add((c, r))
    return cells


def neighbours(c, r, shifted):
    if not shifted:
        return [(c - 1, r), (c + 1, r), (c, r - 1), (c, r + 1)]
    # Odd rows stand half a cell to the right.
    if r % 2 == 1:
        return [(c - 1, r), (c + 1, r), (c, r - 1), (c + 1, r - 1), (c, r + 1), (c + 1, r + 1)]
    return [(c - 1, r), (c + 1, r), (c - 1, r - 1), (c, r - 1), (c - 1, r + 1), (c, r + 1)]


def settle(cells, shifted, top):
    """Drops balls that would not hang: not reaching the anchors, or held by one neighbour."""
    cells = set(cells)
    while True:
        reach = set()
        stack = [(c, r) for (c, r) in cells if r == top]
        reach.update(stack)
        while stack:
            c, r = stack.pop()
            for n in neighbours(c, r, shifted):
                if n in cells and n not in reach:
                    reach.add(n)
                    stack.append(n)
        lonely = {(c, r) for (c, r) in reach if r != top and
                  sum(1 for n in neighbours(c, r, shifted) if n in reach) +
                  (0 if r != top else 1) < 2}
        keep = reach - lonely
        if keep == cells:
            return cells
        cells = keep


# ---- colours

def colour_field(cells, shifted, colours, d, rng):
    """Clusters of one or two balls (three in the easiest levels), no two touching clusters
    alike; the harder the level, the more lone balls."""
    order = sorted(cells, key=lambda p: (p[1], p[0]))
    colour = {}
    p_pair = max(0.25, 0.85 - d * 0.35)
    p_three = max(0.0, 0.35 - d * 0.5)
    for cell in order:
        if cell in colour:
            continue
        size = 1
        roll = rng.random()
        if roll < p_three:
            size = 3
        elif roll < p_three + p_pair:
            size = 2
        cluster = [cell]
        while len(cluster) < size:
            options = [n for m in cluster for n in neighbours(*m, shifted)
                       if n in cells and n not in colour and n not in cluster]
            if not options:
                break
            cluster.append(rng.choice(sorted(options)))
        around = {colour[n] for m in cluster for n in neighbours(*m, shifted) if n in colour}
        free = [k for k in colours if k not in around] or list(colours)
        k = rng.choice(free)
        for m in cluster:
            colour[m] = k
    # Every colour at least three times (a colour with fewer could never burst).
    counts = {k: sum(1 for v in colour.values() if v == k) for k in colours}
    for k, n in counts.items():
        if 0 < n < 3:
            for m in [m for m, v in colour.items() if v == k]:
                colour[m] = max(counts, key=lambda q: counts[q])
    return colour


def groups_of(colour, shifted):
    seen = set()
    groups = 0
    for cell in colour:
        if cell in seen:
            continue
        groups += 1
        stack = [cell]
        seen.add(cell)
        while stack:
            m = stack.pop()
            for n in neighbours(*m, shifted):
                if n in colour and n not in seen and colour[n] == colour[m]:
                    seen.add(n)
                    stack.append(n)
    return groups


def make_level(num, pack, index, variant, ease=1.0):
    rng = random.Random(num * 7919 + variant * 104729)
    name, shapes, layouts = THEMES[pack]
    # A level real play found too hard for its place is written again a little easier.
    d = difficulty(pack, index) * ease
    if layouts == "mixed":
        shifted = index % 2 == 0
    else:
        shifted = layouts == "shifted"
        # Every pack has both layouts: its 5th and 11th levels take the other one.
        if index in (4, 10):
            shifted = not shifted
    # Groupings: stored colours for most levels, the game's own colouring twice a pack.
    grouping = "none"
    if index in (5, 11):
        grouping = "nochain" if pack % 2 == 0 else "random"
    if index == 8 and pack >= 2:
        grouping = "random"
    shape = shapes[(index + variant) % len(shapes)]
    depth = max(3, min(9, 3 + int(round(d * 2.6)) + rng.choice([0, 0, 1])))
    if grouping == "nochain":
        depth = max(3, depth - 2)  # every ball its own group: a shallower field
    n_colours = colours_for(pack, d)
    if grouping == "nochain":
        n_colours = max(3, min(n_colours, 4))
    palette_start = pack % 3  # packs lead with different colours
    base = COLOUR_ORDER[:n_colours]
    palette = [base[(i + palette_start) % n_colours] for i in range(n_colours)]

    top = 1 if shifted else 0  # the anchor row
    first = top + 1
    mask = shape_mask(shape, depth, rng, shifted)
    cells = {(c, r + first) for (c, r) in mask}
    anchors = {(c, top) for c in range(COLS - 1 if shifted and top % 2 == 1 else COLS)}
    balls = settle(cells | anchors, shifted, top) - anchors
    colour = colour_field(balls, shifted, palette, d, rng)

    grid = [[".." for _ in range(COLS)] for _ in range(ROWS)]
    for (c, r) in anchors:
        grid[r][c] = "A."
    for (c, r), k in colour.items():
        grid[r][c] = "S" + k
    used = sorted({k for k in colour.values()}, key=COLOUR_ORDER.index)
    g = groups_of(colour, shifted)
    n = len(colour)
    base_stars = 10 * (n + g)
    lines = [
        "# Level %d: %s %d of 15 (%s)" % (num, name, index + 1, shape),
        "# Pack %d, %s. Difficulty %.2f: %d rows, %d colours (%s), %s layout, grouping %s." % (
            pack + 1, "rising" if index < 12 else ("its hardest" if index == 12 else "the dip after it"),
            d, depth, len(used), " ".join(COLOUR_NAMES[k] for k in used),
            "honeycomb" if shifted else "square", grouping),
        "# %d balls in %d groups; stars from real play (tundrix-levels calibrate --set-stars)." % (n, g),
        "stars: %d %d %d" % (base_stars, base_stars * 4 // 3 // 10 * 10, base_stars * 5 // 3 // 10 * 10),
        "layout: %s" % ("shifted" if shifted else "square"),
        "grouping: %s" % grouping,
        "floor: no",
        "grid:",
    ]
    for r in range(ROWS):
        row = " ".join(grid[r])
        lines.append(("  " + row) if shifted and r % 2 == 1 else row)
    return "\n".join(lines) + "\n"


def casual_target(num):
    """The casual player's win rate a level aims at: most of them on the first levels of the
    campaign, a few on the hardest."""
    pack, index = (num - 1) // 15, (num - 1) % 15
    return max(0.1, min(0.9, 0.9 - 0.4 * difficulty(pack, index)))


def read_table(path):
    rows = {}
    with open(path) as f:
        next(f)
        for line in f:
            p = line.rstrip("\n").split("\t")
            rows[int(p[0])] = {
                "careful": int(p[3]) / max(1, int(p[2])),
                "casual": int(p[7]) / max(1, int(p[6])),
                "stars": [int(x) for x in p[10].split()],
            }
    return rows


def choose(argv):
    out = argv[2]
    pairs = [(read_table(argv[i]), argv[i + 1]) for i in range(3, len(argv) - 1, 2)]
    os.makedirs(out, exist_ok=True)
    nums = sorted(set().union(*[set(t) for t, _ in pairs]))
    weak = []
    for num in nums:
        best = None
        for table, folder in pairs:
            row = table.get(num)
            if not row or row["stars"][0] == 0:
                continue
            cost = abs(row["casual"] - casual_target(num)) + (10 if row["careful"] < 0.8 else 0)
            cost -= row["careful"] * 0.01
            if best is None or cost < best[0]:
                best = (cost, row, folder)
        if best is None:
            weak.append(num)
            continue
        _, row, folder = best
        if row["careful"] < 0.8:
            weak.append(num)
        name = "%03d.txt" % num
        with open(os.path.join(folder, name)) as f:
            text = f.read()
        lines = []
        for line in text.splitlines():
            if line.startswith("stars:"):
                line = "stars: %d %d %d" % tuple(row["stars"])
            elif line.startswith("# ") and "stars from real play" in line:
                line = line.replace("stars from real play (tundrix-levels calibrate --set-stars)",
                                    "stars from real play")
            lines.append(line)
        with open(os.path.join(out, name), "w") as f:
            f.write("\n".join(lines) + "\n")
    if weak:
        sys.stderr.write("no variant the careful player wins on 80 %% of runs: %s\n" %
                         " ".join(map(str, weak)))
        return 1
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "choose":
        return choose(argv)
    if len(argv) < 5 or argv[1] != "write":
        sys.stderr.write(__doc__)
        return 2
    out, first, last = argv[2], int(argv[3]), int(argv[4])
    variant = 0
    if "--variant" in argv:
        variant = int(argv[argv.index("--variant") + 1])
    ease = 1.0
    if "--ease" in argv:
        ease = float(argv[argv.index("--ease") + 1])
    os.makedirs(out, exist_ok=True)
    for pack in range(first - 1, last):
        for index in range(15):
            num = pack * 15 + index + 1
            with open(os.path.join(out, "%03d.txt" % num), "w") as f:
                f.write(make_level(num, pack, index, variant, ease))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
