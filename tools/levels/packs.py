#!/usr/bin/env python3
"""The campaign's packs, written as level sources.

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

The first four packs are plain balls. From pack 5 on every pack brings one special kind
(KIND_SCHEDULE below, in the order a player meets them), taught by the pack's first level: a
small field of lone balls a plain game cannot clear within its moves, where the few clusters
holding the new kind are the way to win. The pack's other levels use the new kind with the kinds
met in the packs before; the last packs mix them all.

A field never holds a big single-colour block: one shot must never take more than a third of a
level (tundrix-levels validate --play checks it in real play). Every ball hangs from the
ceiling of anchors through touching balls, and none hangs by a single neighbour.

    tools/levels/packs.py write OUT_DIR FIRST_PACK LAST_PACK [--variant K] [--ease F]

writes OUT_DIR/NNN.txt for the levels of those packs. The same pack and variant always give
the same levels; the variant gives another field of the same design, for when real play turns
one down; --ease scales the difficulty (0.7: a level real play found too hard for its place).
The star scores written are placeholders until play gives them.

    tools/levels/packs.py order SRC_DIR PACK TABLE

renumbers levels 2-15 of a pack in SRC_DIR by how hard real play found them (TABLE: a
calibration table of the pack): rising to the 13th, a dip for the last two. The level numbers
seed the play runs, so calibrate the pack again after it (and --set-stars).

    tools/levels/packs.py choose OUT_DIR TABLE_1 DIR_1 [TABLE_2 DIR_2 ...] [--table OUT.tsv]

takes, level by level, the variant that real play likes best (calibration tables written by
`tundrix-levels calibrate --table` over each variant's folder): it must pass the play checks
(DIR_K.play, the output of `tundrix-levels validate --play` over the folder, when present),
the careful player must win it
on at least 80 % of its runs, and among those the one whose casual win rate is nearest the
level's place on the pack's curve wins. Its source goes to OUT_DIR with the star scores from
play; --table writes the chosen levels' rows as one table (for `order`).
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

# The special kinds, one new kind per pack from pack 5 on: (pack, source letter, name, what the
# pack's first level teaches). The coloured kinds come first: they chain like the plain balls
# of packs 1-4 and do their work when their chain bursts, so a player who has learnt chains
# meets them with nothing new to learn but the effect. Then the kinds set off by a touch, the
# breakers, the kinds that hold and link, and the magnets. Packs 37-40 mix everything met.
# RocketBall is not a ball of the field and is never placed.
KIND_SCHEDULE = [
    (5, "b", "coloured bomb", "burst the chain that holds a bomb and it blasts its neighbours"),
    (6, "l", "coloured lightning", "burst it with its chain and it strikes every ball of its colour"),
    (7, "f", "coloured freeze", "burst it and the balls around it freeze and shatter at a touch"),
    (8, "p", "coloured brush", "burst it and it paints its neighbours its colour: new chains"),
    (9, "B", "bomb", "any shot that touches it lights its fuse"),
    (10, "L", "lightning", "touch it and it strikes every ball of its colour"),
    (11, "F", "freeze ball", "touch it and it freezes what stands around it"),
    (12, "P", "brush", "touch it and it paints what stands around it"),
    (13, "C", "chameleon", "it takes its neighbours' colours in turn and completes their chains"),
    (14, "X", "cracked ball", "it breaks at the first touch and lets go what it held"),
    (15, "H", "hammer", "a hard shot against it breaks the shot; it is in the way"),
    (16, "O", "bubble", "it pops at a touch: clear it to win"),
    (17, "U", "rust", "it never chains: cut it loose to clear it"),
    (18, "Z", "ice block", "it shatters at a touch and opens the way"),
    (19, "N", "anchored ball", "a coloured ball that holds: burst it and what it held falls"),
    (20, "T", "upper", "it floats up and holds its cluster against the ceiling"),
    (21, "K", "chain", "it holds everything it touches until its last neighbour goes"),
    (22, "I", "distance ball", "it holds its neighbours on long soft springs"),
    (23, "J", "fixed distance ball", "a fixed holder on long springs"),
    (24, "D", "slider", "a holder riding its rail: the field sways"),
    (25, "E", "sliding distance ball", "a sliding holder on long springs"),
    (26, "Q", "fixed freeze", "it freezes whatever joins it"),
    (27, "W", "nitrogen", "it freezes what joins it and bursts at a touch"),
    (28, "M", "magnet", "it pulls shots and falling balls to itself and holds them"),
    (29, "G", "antimagnet", "it pushes shots away: aim around it"),
    (30, "m", "flat magnet", "it speeds shots across its row"),
    (31, "g", "flat antimagnet", "it slows shots crossing its row"),
    (32, "Y", "detonator", "a bomb with a wider blast"),
    (33, "", "", ""),
    (34, "", "", ""),
    (35, "", "", ""),
    (36, "", "", ""),
    (37, "", "", ""),
    (38, "", "", ""),
    (39, "", "", ""),
    (40, "", "", ""),
]
COLOURED_KINDS = "blfpCN"
# Kinds whose effect reaches past their own cluster (blasts, strikes, freezing, paint): two of
# them stand far enough apart that one never sets off the other.
REACHING_KINDS = "blfpBLFPWY"


def new_kind(pack):
    """The letter of the kind pack (0-based) brings, or "" (plain and mixed packs)."""
    for p, letter, _, _ in KIND_SCHEDULE:
        if p == pack + 1:
            return letter
    return ""


def kinds_met_before(pack):
    return [letter for p, letter, _, _ in KIND_SCHEDULE if letter and p < pack + 1]


def kind_name(letter):
    for _, k, name, _ in KIND_SCHEDULE:
        if k == letter:
            return name
    return letter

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


# ---- special kinds

def cluster_of(colour, cell, shifted):
    k = colour[cell]
    seen = {cell}
    stack = [cell]
    while stack:
        m = stack.pop()
        for n in neighbours(*m, shifted):
            if n in colour and n not in seen and colour[n] == k:
                seen.add(n)
                stack.append(n)
    return seen


def far_from(cell, taken, gap):
    return all(max(abs(cell[0] - t[0]), abs(cell[1] - t[1])) >= gap for t in taken)


def place_kinds(colour, shifted, first, wanted, rng, kinds=None, avoid=()):
    """Puts the wanted kinds (a list of letters) on balls of the field: a coloured kind on a
    ball of a cluster of two or more (its chain is the way to set it off), a colourless one in
    place of a lone ball, none on the top row of balls (a blast there would take the anchors'
    neighbours and drop the field), those that reach past their cluster far apart. Returns
    {cell: letter}, beginning from `kinds`; no kind goes on a ball of a colour in `avoid`."""
    kinds = dict(kinds or {})
    cells = sorted(colour, key=lambda p: (p[1], p[0]))
    counts = {}
    for k in colour.values():
        counts[k] = counts.get(k, 0) + 1
    # A strike takes every ball of its colour: lightning goes on the rarest colour, twice at
    # most.
    rarest = min(sorted(counts), key=lambda k: counts[k])
    strikes = 0
    for letter in wanted:
        if letter in "lL":
            strikes += 1
            if strikes > 2:
                continue
        coloured = letter in COLOURED_KINDS
        gap = 4 if letter in REACHING_KINDS else 2
        options = []
        for cell in cells:
            if cell in kinds or cell[1] <= first or colour[cell] in avoid:
                continue
            if not far_from(cell, [c for c, k in kinds.items()
                                   if k in REACHING_KINDS or letter in REACHING_KINDS], gap):
                continue
            if letter in "lL" and colour[cell] != rarest:
                continue
            size = len(cluster_of(colour, cell, shifted))
            if coloured and size < 2:
                continue
            if not coloured and size > 1:
                continue
            options.append(cell)
        if not options:
            continue
        kinds[rng.choice(options)] = letter
    return kinds


def spark_colour(colour, shifted, first, palette, rng, lone=5, gap=3):
    """Gives a lightning a colour of its own: a pair low in the field holds it and `lone` lone
    balls of that colour (five unless asked) stand scattered below the top rows. Its strike then takes a handful of
    balls, never a quarter of the field with all they hold. Returns the colour and the
    lightning's cell (none when the field has no room)."""
    spare = [k for k in COLOUR_ORDER if k not in palette]
    if not spare:
        return None, None
    extra = spare[0]
    rows = sorted({r for _, r in colour})
    low = [c for c in sorted(colour) if c[1] >= rows[len(rows) // 2] and c[1] > first]
    rng.shuffle(low)
    for cell in low:
        partner = [n for n in neighbours(*cell, shifted) if n in colour and n[1] >= cell[1]]
        if partner:
            pair = [cell, partner[0]]
            break
    else:
        return None, None
    for m in pair:
        colour[m] = extra
    placed = list(pair)
    spots = [c for c in sorted(colour) if c[1] > first + 1]
    rng.shuffle(spots)
    count = 0
    for cell in spots:
        if count == lone:
            break
        if far_from(cell, placed, gap):
            colour[cell] = extra
            placed.append(cell)
            count += 1
    return extra, pair[0]


def colour_counts(colour, kinds):
    counts = {}
    for cell, k in colour.items():
        if cell in kinds and kinds[cell] not in COLOURED_KINDS:
            continue
        counts[k] = counts.get(k, 0) + 1
    return counts


def teaching_field(cells, shifted, first, palette, letter, rng):
    """The first level of a pack: lone balls everywhere (a proper three-colouring of the
    field, so no two neighbours match) but for three pairs on the bottom row, each holding the
    new kind, spread over the field. A lone ball takes two shots; a pair bursts at one, and its
    special opens the field above it. On the bottom row a blast takes only half its reach, so
    one shot never takes a third of the field."""
    if letter in "lL":
        # The strike is the lesson: an easy field of clusters (the first levels' kind), one
        # pair of a fourth colour holding the lightning low in the field and lone balls of that
        # colour scattered through it, all of which one burst of the pair takes.
        colour = colour_field(cells, shifted, palette, 0.0, rng)
        first_row = min(r for _, r in cells)
        extra, cell = spark_colour(colour, shifted, first_row, palette, rng, lone=7, gap=2)
        return colour, ({cell: letter} if cell else {})
    order = rng.sample(palette, len(palette))
    colour = {}
    for (c, r) in cells:
        if shifted:
            q = c - (r - (r & 1)) // 2
            colour[(c, r)] = order[(q - r) % 3]
        else:
            colour[(c, r)] = order[(c + 2 * r) % 3]
    kinds = {}
    bottom = max(r for _, r in cells)
    row = sorted(c for c, r in cells if r == bottom)
    pairs = 3
    for i in range(pairs):
        c = row[int(round((i + 0.5) * len(row) / pairs - 0.5))]
        pair = [(c, bottom), (c + 1, bottom)]
        if pair[1] not in colour:
            pair = [(c - 1, bottom), (c, bottom)]
        k = colour[pair[0]]
        colour[pair[1]] = k
        # The partner's other neighbours must not match it, or the pair would be a bigger
        # group: give each the third colour that none of its own neighbours has.
        for m in pair:
            for n in neighbours(*m, shifted):
                if n in colour and n not in pair and colour[n] == k:
                    around = {colour[x] for x in neighbours(*n, shifted) if x in colour}
                    free = [q for q in palette if q not in around] or \
                           [q for q in palette if q != k]
                    colour[n] = free[0]
        kinds[pair[0] if (c + i) % 2 == 0 else pair[1]] = letter
    return colour, kinds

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
        if pack >= 4:
            # With three colours the game cannot always keep neighbours apart, so a few pairs
            # stand among the lone balls: with specials beside them, four colours of lone balls
            # were more than the careful player could clear within the moves.
            n_colours = 3
    palette_start = pack % 3  # packs lead with different colours
    base = COLOUR_ORDER[:n_colours]
    palette = [base[(i + palette_start) % n_colours] for i in range(n_colours)]

    new = new_kind(pack)
    met = kinds_met_before(pack)
    teaching = bool(new) and index == 0
    if teaching:
        # A small, clear field: the lesson is the kind, not the reading of a crowded field.
        grouping = "none"
        shape = "band"
        depth = 5
        n_colours = 3
        palette = palette[:3]

    top = 1 if shifted else 0  # the anchor row
    first = top + 1
    mask = shape_mask(shape, depth, rng, shifted)
    cells = {(c, r + first) for (c, r) in mask}
    anchors = {(c, top) for c in range(COLS - 1 if shifted and top % 2 == 1 else COLS)}
    balls = settle(cells | anchors, shifted, top) - anchors
    if teaching:
        colour, kinds = teaching_field(balls, shifted, first, palette, new, rng)
    else:
        wanted = []
        if new:
            wanted += [new] * (1 + int(SHAPE_OF_PACK[index] * 3))
            recent = [k for k in met[-3:] if k != new]
            wanted += rng.sample(recent, min(len(recent), int(round(SHAPE_OF_PACK[index] * 2))))
        elif met:
            wanted += [rng.choice(met) for _ in range(2 + int(SHAPE_OF_PACK[index] * 3))]
        if grouping != "none" and variant >= 11:
            # (From the 12th variant on, a field the game colours holds no lightning: its own
            # colour is lost in the game's colouring, and a strike can take a quarter of it.)
            wanted = [k for k in wanted if k != "l"]
        # A lightning's colour is one of the level's colours: the field is coloured with one
        # colour fewer (three at least) and the lightning's own colour comes on top.
        field_palette = palette
        if "l" in wanted and len(palette) > 3 and variant < 5:
            # (From the 6th variant on the field keeps all its colours: with one fewer,
            # neighbouring clusters of a square field merge into groups one shot takes.)
            field_palette = palette[:-1]
        colour = colour_field(balls, shifted, field_palette, d, rng)
        kinds, avoid = {}, ()
        if "l" in wanted:
            # One lightning a level, on a colour of its own (see spark_colour).
            wanted = [k for k in wanted if k != "l"]
            extra, cell = spark_colour(colour, shifted, first, field_palette, rng)
            if cell:
                kinds[cell] = "l"
                avoid = (extra,)
        kinds = place_kinds(colour, shifted, first, wanted, rng, kinds, avoid)
    # A colourless kind takes its ball's colour out of play: every colour still needs three.
    counts = colour_counts(colour, kinds)
    for cell in [c for c, k in kinds.items() if k not in COLOURED_KINDS]:
        if counts.get(colour[cell], 0) < 3:
            del kinds[cell]
            counts = colour_counts(colour, kinds)

    grid = [[".." for _ in range(COLS)] for _ in range(ROWS)]
    for (c, r) in anchors:
        grid[r][c] = "A."
    for (c, r), k in colour.items():
        letter = kinds.get((c, r), "S")
        grid[r][c] = letter + (k if letter in "S" + COLOURED_KINDS else ".")
    in_play = {cell: k for cell, k in colour.items()
               if kinds.get(cell, "S") in "S" + COLOURED_KINDS}
    used = sorted(set(in_play.values()), key=COLOUR_ORDER.index)
    g = groups_of(in_play, shifted)
    n = len(in_play)
    base_stars = 10 * (n + g)
    placed = sorted(set(kinds.values()), key=lambda k: (k != new, k))
    if teaching:
        kinds_line = "# Teaches the %s: %s." % (kind_name(new), next(
            t for _, k, _, t in KIND_SCHEDULE if k == new))
    elif placed:
        kinds_line = "# Special kinds: %s." % ", ".join(
            "%d %s%s" % (list(kinds.values()).count(k), kind_name(k), " (new)" if k == new else "")
            for k in placed)
    else:
        kinds_line = "# Plain balls."
    lines = [
        "# Level %d: %s %d of 15 (%s)" % (num, name, index + 1, shape),
        "# Pack %d, %s. Difficulty %.2f: %d rows, %d colours (%s), %s layout, grouping %s." % (
            pack + 1, "rising" if index < 12 else ("its hardest" if index == 12 else "the dip after it"),
            d, depth, len(used), " ".join(COLOUR_NAMES[k] for k in used),
            "honeycomb" if shifted else "square", grouping),
        "# %d balls in %d groups; stars from real play (tundrix-levels calibrate --set-stars)." % (n, g),
        kinds_line,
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
                "budget": int(p[1]),
                "shots": float(p[5]),
                "careful": int(p[3]) / max(1, int(p[2])),
                "casual": int(p[7]) / max(1, int(p[6])),
                "stars": [int(x) for x in p[10].split()],
            }
    return rows


def refused_by_play(folder):
    """Levels of a variant's folder that the play checks turned down (FOLDER.play holds the
    output of `tundrix-levels validate --play` over it; no file, nothing refused)."""
    refused = {}
    path = folder.rstrip("/") + ".play"
    if not os.path.exists(path):
        return refused
    with open(path) as f:
        for line in f:
            head, sep, msg = line.partition(".txt: ")
            if not sep or msg.startswith("ok") or msg.startswith("play ok"):
                continue
            name = os.path.basename(head)
            if name.isdigit():
                refused.setdefault(int(name), []).append(msg.strip())
    return refused


def choose(argv):
    chosen_table = None
    if "--table" in argv:
        at = argv.index("--table")
        chosen_table = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    out = argv[2]
    pairs = [(read_table(argv[i]), argv[i + 1]) for i in range(3, len(argv) - 1, 2)]
    lines_of = {}
    for i in range(3, len(argv) - 1, 2):
        with open(argv[i]) as f:
            header = next(f)
            lines_of[argv[i + 1]] = {int(l.split("\t")[0]): l for l in f if l.strip()}
    picked = []
    refusals = {folder: refused_by_play(folder) for _, folder in pairs}
    os.makedirs(out, exist_ok=True)
    nums = sorted(set().union(*[set(t) for t, _ in pairs]))
    weak = []
    for num in nums:
        best = None
        for table, folder in pairs:
            row = table.get(num)
            if not row or row["stars"][0] == 0 or num in refusals[folder]:
                continue
            cost = abs(row["casual"] - casual_target(num)) + (10 if row["careful"] < 0.8 else 0)
            cost -= row["careful"] * 0.01
            if best is None or cost < best[0]:
                best = (cost, row, folder)
        if best is None:
            weak.append(num)
            continue
        _, row, folder = best
        picked.append(lines_of[folder][num])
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
    if chosen_table:
        with open(chosen_table, "w") as f:
            f.write(header + "".join(picked))
    if weak:
        sys.stderr.write("no variant passes the play checks and is won by the careful player "
                         "on 80 %% of runs: %s\n" % " ".join(map(str, weak)))
        return 1
    return 0


def hardness(row):
    """How hard real play found a level: the casual player's losses count most, the careful
    player's losses twice as much again, and the share of the moves the careful player needed
    tells apart levels both strengths win."""
    return (1 - row["casual"]) + 2 * (1 - row["careful"]) + 0.5 * row["shots"] / max(1, row["budget"])


def order(argv):
    """Renumbers the levels of one pack (its first level, the lesson, stays first) so that
    they rise in difficulty as real play measured it, the hardest 13th, the two after it a
    breather. Reads a calibration table of the pack's levels in SRC_DIR."""
    src, pack, table = argv[2], int(argv[3]), read_table(argv[4])
    first = (pack - 1) * 15 + 1
    nums = list(range(first + 1, first + 15))
    if any(n not in table for n in nums):
        sys.stderr.write("the table must hold levels %d to %d\n" % (first + 1, first + 14))
        return 1
    ranked = sorted(nums, key=lambda n: hardness(table[n]))
    # The hardest to the 13th place; of the others, the 4th and 6th easiest are the dip after
    # it, the rest rise from the 2nd place to the 12th.
    hardest = ranked[-1]
    dip = [ranked[5], ranked[3]]
    rising = [n for n in ranked[:-1] if n not in dip]
    new_order = rising + [hardest] + dip
    texts = {}
    for n in nums:
        with open(os.path.join(src, "%03d.txt" % n)) as f:
            texts[n] = f.read().splitlines()
    for place, old in enumerate(new_order, start=1):
        num = first + place
        index = place  # 1..14
        lines = texts[old]
        head = lines[0].split(":", 1)[1].strip()  # "Theme k of 15 (shape)"
        theme, _, rest = head.rpartition(" of 15 ")
        theme = theme.rsplit(" ", 1)[0]
        lines[0] = "# Level %d: %s %d of 15 %s" % (num, theme, index + 1, rest)
        where = "rising" if index < 12 else ("its hardest" if index == 12 else "the dip after it")
        for tag in ("rising", "its hardest", "the dip after it"):
            lines[1] = lines[1].replace(", %s." % tag, ", %s." % where, 1)
        with open(os.path.join(src, "%03d.txt" % num), "w") as f:
            f.write("\n".join(lines) + "\n")
    print("pack %d in the order of play: %s" % (pack, " ".join(map(str, [first] + new_order))))
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "choose":
        return choose(argv)
    if len(argv) >= 5 and argv[1] == "order":
        return order(argv)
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
