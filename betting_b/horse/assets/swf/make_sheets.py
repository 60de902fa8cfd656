# Writes the sample sprite-sheet animations of the horse race: for each sheet a folder with
# <sheet>_swf.json (the movies: frames of nothing but their named anchors, empty sprites) and
# <sheet>_json.json (an empty frame table). Sample data, not the game's artwork.
# Run: python3 make_sheets.py   (in this folder)
import json
import os

# movie: (frames at 24 per second, loops, anchors, labels [name, first, last])
START = (144, False, [], [])  # the 6 s start sequence of one horse
SHEETS = {
    "saima01": {"mc_saima_saimaloop%03d" % n: START for n in range(1, 7)},
    "saima04": {"mc_saima_win01": (48, False, ["ma", "tfWin", "horseName"], [])},
    "saima05": {"mc_saimanew_bjloop02": (480, False, [], [["loop", 0, 479]])},
}


def movie(frames, loop, anchors, labels):
    entry = {"frames": [[["anchor", "spr", 0, 0, 1, 1, 0, 0, 1, name, i] for i, name in enumerate(anchors)]
                        for _ in range(frames)],
             "labels": labels, "loop": loop}
    if anchors:
        entry["objCount"] = {"anchor": ["spr", len(anchors)]}
    return entry


for sheet, movies in SHEETS.items():
    os.makedirs(sheet, exist_ok=True)
    mc = {name: movie(*shape) for name, shape in movies.items()}
    spr = {"anchor": []} if any(shape[2] for shape in movies.values()) else {}
    with open(os.path.join(sheet, sheet + "_swf.json"), "w") as f:
        json.dump({"spr": spr, "img": {}, "mc": mc}, f, separators=(",", ":"), sort_keys=True)
        f.write("\n")
    with open(os.path.join(sheet, sheet + "_json.json"), "w") as f:
        json.dump({"frames": {}}, f)
        f.write("\n")
