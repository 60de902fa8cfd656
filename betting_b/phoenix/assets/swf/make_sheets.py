# Writes the sample sprite-sheet animations of the phoenix slot: for each sheet a folder with
# <sheet>_swf.json (the movies, frames of nothing) and <sheet>_json.json (an empty frame table).
# Run: python3 make_sheets.py   (in this folder)
import json
import os

SHEETS = {
    "laohujinew003ty": {"mc_laohujinew001_kuang": (8, True), "mc_laohujinew001_win05": (36, False),
                        "mc_laohujinew001_dianji": (6, False)},
    "laohujinew004fh": {"mc_laohujinew001_tubiaoguang": (10, False)},
    "laohujinew004ty": {"mc_laohujinew001_jiantou": (12, True)},
}

for sheet, movies in SHEETS.items():
    os.makedirs(sheet, exist_ok=True)
    mc = {name: {"frames": [[] for _ in range(n)], "labels": [], "loop": loop} for name, (n, loop) in movies.items()}
    with open(os.path.join(sheet, sheet + "_swf.json"), "w") as f:
        json.dump({"spr": {}, "img": {}, "mc": mc}, f, indent=1, sort_keys=True)
        f.write("\n")
    with open(os.path.join(sheet, sheet + "_json.json"), "w") as f:
        json.dump({"frames": {}}, f)
        f.write("\n")
