# Writes the sample sprite-sheet animations of the phoenix slot: for each sheet a folder with
# <sheet>_swf.json (the movies: frames of nothing but their named anchors, empty sprites) and
# <sheet>_json.json (an empty frame table). Sample data, not the game's artwork.
# Run: python3 make_sheets.py   (in this folder)
import json
import os

# movie: (frames at 24 per second, loops, anchors)
BATTLE_ATTACK = (31, False, ["weizhi", "zhanwei"])
COLLECT = (12, False, ["icon"])
COLLECT_MOVIES = {"mc_beilv_jiangli%02da" % n: COLLECT for n in range(1, 16)}
COLLECT_MOVIES["mc_beilv_jiangli06a"] = (1, False, ["icon"])  # ends before the next effect starts
SHEETS = {
    "laohujinew003ty": {"mc_laohujinew001_kuang": (8, True, []), "mc_laohujinew001_win05": (36, False, []),
                        "mc_laohujinew001_dianji": (6, False, [])},
    "laohujinew004fh": {"mc_laohujinew001_tubiaoguang": (10, False, []),
                        "mc_laohujinewfh_da1": (41, False, ["zhanwei"]),
                        "mc_laohujinewfh_chu": (34, False, ["shu"]),
                        "mc_laohujinewfh_daiji2": (24, True, ["zhanwei", "shu"]),
                        "mc_laohujinewfh_tishi": (12, True, [])},
    "laohujinew004ty": {"mc_laohujinew001_jiantou": (12, True, [])},
    "laohujinew002fh": {"mc_laohujinewfh2_daiji": (24, True, []), "mc_laohujinewfh2_jin": (24, False, []),
                        "mc_laohujinewfh2_chu": (24, False, [])},
    "laohujinew003fh": {"mc_laohujinewfh_da1": BATTLE_ATTACK, "mc_laohujinewfh_da2": BATTLE_ATTACK,
                        "mc_laohujinewfh_da3": BATTLE_ATTACK},
    "guiji": COLLECT_MOVIES,
    "beilv": dict(COLLECT_MOVIES, mc_beilv_kuang=(16, True, [])),
}


def movie(frames, loop, anchors):
    entry = {"frames": [[["anchor", "spr", 0, 0, 1, 1, 0, 0, 1, name, i] for i, name in enumerate(anchors)]
                        for _ in range(frames)],
             "labels": [], "loop": loop}
    if anchors:
        entry["objCount"] = {"anchor": ["spr", len(anchors)]}
    return entry


for sheet, movies in SHEETS.items():
    os.makedirs(sheet, exist_ok=True)
    mc = {name: movie(*spec) for name, spec in movies.items()}
    spr = {"anchor": []} if any(spec[2] for spec in movies.values()) else {}
    with open(os.path.join(sheet, sheet + "_swf.json"), "w") as f:
        json.dump({"spr": spr, "img": {}, "mc": mc}, f, separators=(",", ":"), sort_keys=True)
        f.write("\n")
    with open(os.path.join(sheet, sheet + "_json.json"), "w") as f:
        json.dump({"frames": {}}, f)
        f.write("\n")
