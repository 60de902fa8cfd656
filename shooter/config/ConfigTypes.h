#pragma once
// The table and row types of the configuration schema (config.proto), declared: a header that
// only names them (a row pointer, a table passed by reference) includes this one, and the
// files that read their members include "shooter/config/config.pb.h", whose definitions are
// large. A table's row type `Config::<table>::Record` is declared under its generated name
// `Config::<table>_Record`, which is the same type.

#include "shooter/config/ConfigTables.h"

namespace Config {

#define XGAME_CONFIG_DECLARE_TYPES(position, table, member, column, key) \
  class table;                                                          \
  class table##_Record;
XGAME_CONFIG_TABLES(XGAME_CONFIG_DECLARE_TYPES)
#undef XGAME_CONFIG_DECLARE_TYPES

}  // namespace Config
