#!/usr/bin/env python3
"""Writes config.proto and ConfigTables.h from the table catalogue and the column lists.

The catalogue (the 130 tables in schema order, with their key columns) is held here. The
columns of a table come from the `tables.txt` file of its table group (hero/, monsters/,
bosses/, economy/); a table that no group describes yet has its key column only.

    make_config_proto.py            rewrite both files
    make_config_proto.py --check    exit 1 when a file differs from what would be written

Format of a `tables.txt` (blank lines and lines starting with '#' are skipped):

    table level_config
      1 chapter int32
      2 max_level int32
      20 event_question_id repeated int32

Columns are numbered 1, 2, 3 ... without gaps; column 1 is the table's key column. A
`table` line may name several tables that share their columns; `stats <family> ...` names
the per-chapter stat tables of each family, one per chapter number of STAT_CHAPTERS
("monsters1", "monsters20000" ... "monsters20020").
"""

import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
GROUPS = ["hero", "monsters", "bosses", "economy"]

# Chapter numbers that have stat tables: chapter 1, and the hard chapters 20000 to 20020.
STAT_CHAPTERS = [1] + list(range(20000, 20021))


def enemy_group(name):
    """Behaviour table, stat table of chapter 1, hard-mode behaviour table, then the stat
    tables of the hard chapters in rising order."""
    return [name, name + "1", name + "_hard"] + [name + str(c) for c in STAT_CHAPTERS[1:]]


CATALOGUE = (
    ["active", "ad_roulette", "battle_pass", "battle_pass_config"]
    + enemy_group("bosses")
    + ["buffs", "dgchange", "shop_gem", "equipsbox", "equipsbox_content", "gonggao", "guide",
       "unlock_sys", "battle_guild_tips", "weak_guide", "hangup", "homegift", "iap_config",
       "subscription", "item", "languages_ChineseSimplified", "languages_ChineseTraditional",
       "languages_English", "languages_Indonesian", "languages_setting", "leaders",
       "equipment_add_value", "equipment", "equipment_cost", "level_achievement", "level_config",
       "event_question", "level_exp", "lua"]
    + enemy_group("mini_bosses")
    + enemy_group("monsters")
    + ["notice_config", "player", "quest", "quest_final_reward", "active_quest",
       "random_monsters", "resourcesbox", "roles", "roles_quality", "skin", "rolesbox",
       "rolesboxfixed", "scenes", "scenes_theme", "scenes_ver_unlock", "settings", "shouyingli",
       "Sign", "skinsbox", "skinsbox_content", "teji", "black_box", "tianfu", "constellation",
       "working"]
)

# Key columns other than int32 `id`.
KEYS = {
    "battle_guild_tips": ("lv", "int32"),
    "languages_ChineseSimplified": ("key", "string"),
    "languages_ChineseTraditional": ("key", "string"),
    "languages_English": ("key", "string"),
    "languages_Indonesian": ("key", "string"),
    "languages_setting": ("id", "string"),
    "equipment_cost": ("part_type", "int32"),
    "level_config": ("chapter", "int32"),
    "roles_quality": ("quality", "int32"),
    "scenes": ("id", "string"),
    "scenes_theme": ("key", "string"),
    "scenes_ver_unlock": ("ver_key", "string"),
}

SCALAR_TYPES = {"int32", "int64", "float", "double", "string"}


def key_of(table):
    return KEYS.get(table, ("id", "int32"))


def member_name(column):
    """`max_hp` -> `MaxHp`: each underscore-separated piece gets a capital first letter."""
    return "".join(p[:1].upper() + p[1:] if p[:1].islower() else p for p in column.split("_"))


def fail(where, text):
    sys.exit(f"{where}: {text}")


def read_group(path, columns):
    table = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path.relative_to(HERE)}:{number}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] in ("table", "stats"):
            if len(words) < 2:
                fail(where, f"expected `{words[0]} <name> ...`")
            tables = words[1:] if words[0] == "table" else \
                [family + str(chapter) for family in words[1:] for chapter in STAT_CHAPTERS]
            for name in tables:
                if name not in CATALOGUE:
                    fail(where, f"{name} is not in the catalogue")
                if name in columns:
                    fail(where, f"{name} is described twice")
            shared = []  # every table of the line holds the same list
            for name in tables:
                columns[name] = shared
            table = tables[0]
            continue
        if table is None:
            fail(where, "a column before the first `table` line")
        if len(words) not in (3, 4) or not words[0].isdigit():
            fail(where, "expected `<number> <column> [repeated] <type>`")
        field, name, kind = int(words[0]), words[1], words[2:]
        if kind[-1] not in SCALAR_TYPES or (len(kind) == 2 and kind[0] != "repeated"):
            fail(where, f"unsupported column type {' '.join(kind)}")
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", name):
            fail(where, f"bad column name {name}")
        if field != len(columns[table]) + 1:
            fail(where, f"column {name} should be number {len(columns[table]) + 1}")
        columns[table].append((name, " ".join(kind)))


def read_columns():
    columns = {}
    for group in GROUPS:
        path = HERE / group / "tables.txt"
        if path.exists():
            read_group(path, columns)
    for table, cols in columns.items():
        if not cols:
            fail(table, "a table without columns")
        if cols[0] != key_of(table):
            fail(table, f"column 1 must be the key {key_of(table)}, not {cols[0]}")
        members = [member_name(c) for c, _ in cols]
        if len(set(members)) != len(members):
            fail(table, "two columns give one member name")
    return columns


HEADER = "// Written by make_config_proto.py from the catalogue and the tables.txt column lists; do not edit.\n"


def proto_text(columns):
    out = [HEADER, 'syntax = "proto3";\n\npackage Config;\n']
    for table in CATALOGUE:
        cols = columns.get(table, [key_of(table)])
        out.append(f"\nmessage {table} {{\n  message Record {{\n")
        for number, (name, kind) in enumerate(cols, 1):
            out.append(f"    {kind} {name} = {number};\n")
        out.append("  }\n  repeated Record records = 1;\n  int64 version = 2;\n}\n")
    return "".join(out)


def tables_header():
    out = [HEADER, "#pragma once\n\n",
           "// The catalogue of the 130 configuration tables in schema order:\n",
           "// X(position, table, key member, key column, key type). The position counts from 1.\n",
           "#define XGAME_CONFIG_TABLES(X) \\\n"]
    for position, table in enumerate(CATALOGUE, 1):
        column, kind = key_of(table)
        ctype = "int32_t" if kind == "int32" else "std::string"
        sep = " \\" if position < len(CATALOGUE) else ""
        out.append(f"  X({position}, {table}, {member_name(column)}, {column}, {ctype}){sep}\n")
    return "".join(out)


def main():
    assert len(CATALOGUE) == 130 and len(set(CATALOGUE)) == 130
    columns = read_columns()
    outputs = {HERE / "config.proto": proto_text(columns), HERE / "ConfigTables.h": tables_header()}
    if sys.argv[1:] == ["--check"]:
        stale = [p.name for p, text in outputs.items()
                 if not p.exists() or p.read_text(encoding="utf-8") != text]
        if stale:
            sys.exit("out of date (run make_config_proto.py): " + ", ".join(stale))
        return
    if sys.argv[1:]:
        sys.exit(__doc__)
    for path, text in outputs.items():
        path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
