#!/usr/bin/env python3
"""Checks the greedy wheel's binding tables against the designed item table.

The designed table below lists, per bound class, its item id in the standard edition's
"Greedy", the carnival edition's "Greedy" and "Greedy2" (an em dash: no class there). The
argument is a JSON file of our tables: {"standard": {class: id}, "carnival": {...},
"carnival2": {...}}. Prints one line per difference and exits 1 when there is any.
"""
import json
import sys

DESIGNED = """
| `btn_rank` | `vi2t66l` | — | — |
| `btn_shop` | `vi2t66j` | — | — |
| `Button11` | `9e7or` | — | — |
| `Button12` | `u1fv1o` | `u1fv1o` | `phap12` |
| `Button18` | `togn2v` | `togn2v` | `phap2d` |
| `Button19` | `lzmg38` | — | — |
| `Button2` | `9e7of` | — | — |
| `Button21` | `lzmg3d` | `lzmg3d` | `phap2l` |
| `Button22` | `c4v352` | `c4v352` | `phap1e` |
| `Button23` | `n7st54` | — | — |
| `Button24` | `n7st55` | — | — |
| `Button25` | `n7st56` | — | — |
| `Button26` | `n7st57` | — | — |
| `Button27` | `n7st58` | — | — |
| `Button28` | — | `crxe67l` | `phap1o` |
| `Button29` | — | `crxe67o` | `phap1r` |
| `Button3` | `9e7oj` | — | — |
| `Button30` | — | `bzh6687` | `phap3i` |
| `Button31` | — | `bzh668b` | `phap3n` |
| `Button32` | — | `auo068y` | `phap2t` |
| `Button33` | — | `j0bb69d` | `j0bb6q` |
| `Button4` | `9e7ol` | — | — |
| `Com_bottom` | `iqdg3i` | `iqdg3i` | `phap1c` |
| `Com_ferris` | `kv833m` | `kv833m` | `phap1h` |
| `Com_ferris_history_item` | `lzmg3a` | `lzmg3a` | `phap2i` |
| `Com_ferris_item` | `u1fv1y` | `u1fv1y` | `phap1i` |
| `Com_game` | `iqdg3h` | `iqdg3h` | `phap2p` |
| `Com_game_content` | `u1fv1x` | `u1fv1x` | `phap1a` |
| `Com_header` | `lzmg33` | — | — |
| `com_header_1` | — | `bzh6683` | `phap3c` |
| `com_header_icon` | — | `bzh6682` | `phap39` |
| `Com_history_item` | `9e7op` | — | — |
| `Com_player` | `u1fv1u` | — | — |
| `Com_player_info` | `lzmg39` | `lzmg39` | `phap1n` |
| `Com_rank_value` | — | `bzh667z` | `phap35` |
| `Com_reward_number` | `lzmg31` | — | — |
| `Com_silver` | `m95x3k` | `m95x3k` | `phap2s` |
| `Com_silver_container` | `m95x3j` | `m95x3j` | `phap2r` |
| `Com_silver_info` | `9e7oa` | `9e7oa` | `phapt` |
| `Com_time` | `bbxa49` | `bbxa49` | `phap1l` |
| `Com_win` | `lzmg3g` | `lzmg3g` | `phap2n` |
| `Component25` | `lzmg32` | — | — |
| `Component26` | `o4ls66v` | — | — |
| `Component27` | `mlk266x` | — | — |
| `Component29` | — | `bzh6684` | `phap3e` |
| `Component30` | — | `bzh6685` | `phap3f` |
| `Component31` | — | `bzh6688` | `phap3l` |
| `Component33` | — | `bzh668e` | `phap3p` |
| `Component34` | — | `bzh668f` | `phap3r` |
| `Component35` | — | `bzh668h` | `phap3t` |
| `Component37` | — | `bzh668n` | `phap3u` |
| `Component38` | — | `bzh668o` | `phap3v` |
| `Component39` | — | — | `krz96j` |
| `Component40` | — | `awn269a` | `qkt86p` |
| `Component5` | `9e7od` | `9e7od` | `phapw` |
| `hud2` | `9e7o8` | — | — |
| `Main` | `knot0` | `knot0` | `phap62` |
| `Popup_greedy_rule` | — | `bzh668c` | `phap63` |
| `Popup_history` | `9e7on` | — | — |
| `Popup_jiazai` | `u70n3o` | `u70n3o` | `phap65` |
| `Popup_meiren` | — | `haff68q` | `phap66` |
| `Popup_rank` | — | `bzh6686` | `phap67` |
| `Popup_tongyong` | `u1fv29` | `u1fv29` | `phap68` |
| `Popup_zhongjiang` | `lzmg3f` | `lzmg3f` | `phap69` |
| `Popup_zhongjiangxinxi` | — | `bzh668l` | `phap6a` |
"""

PACKAGES = ("standard", "carnival", "carnival2")
COUNTS = {"standard": 42, "carnival": 43, "carnival2": 44}


def designed():
    tables = {p: {} for p in PACKAGES}
    for line in DESIGNED.strip().splitlines():
        cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
        name, ids = cells[0], cells[1:]
        for package, item in zip(PACKAGES, ids):
            if item != "\u2014":
                tables[package][name] = item
    return tables


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        ours = json.load(f)
    want = designed()
    problems = []
    for package in PACKAGES:
        got = ours.get(package, {})
        if len(want[package]) != COUNTS[package]:
            problems.append(f"{package}: the designed table has {len(want[package])} classes")
        if len(got) != len(want[package]):
            problems.append(f"{package}: {len(got)} classes, designed {len(want[package])}")
        for name, item in sorted(want[package].items()):
            if name not in got:
                problems.append(f"{package}: no class {name}")
            elif got[name] != item:
                problems.append(f"{package}: {name} is {got[name]}, designed {item}")
        for name in sorted(set(got) - set(want[package])):
            problems.append(f"{package}: class {name} is not designed")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
