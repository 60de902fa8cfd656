#pragma once
// The store of the server's broadcast texts: the default broadcasts, and the home broadcasts
// waiting to be shown, oldest first. Each home entry is a table {"rType", "content",
// "callback"}. One record adds at most MAX_TIMES copies, and the home queue keeps the newest
// MAX_HOME entries (the oldest go first). Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class Radio {
 public:
  static constexpr std::int64_t MAX_TIMES = 10;
  static constexpr std::size_t MAX_HOME = 100;

  static Radio* getInstance();
  // `uninit`, then forgets the instance.
  static void delInstance();
  static Radio* current();

  void init() {}
  void uninit();
  // A new default list holding each element of list; nothing for none.
  void setDefalutRadioData(const JsonValue& list);
  // "times" copies of the record (one without "times", none for 0, a count outside 1 to
  // MAX_TIMES held to it and logged) join the home queue.
  void addHomeRadioData(const JsonValue& record);
  const JsonValue& getDefalutRadioData() const { return m_defaultRadioData; }
  const std::deque<Hashtable>& getHomeRadioData() const { return m_radioDataTable; }
  void removeHomeRadioData();
  bool isHaveHomeRadio() const { return !m_radioDataTable.empty(); }

 private:
  std::deque<Hashtable> m_radioDataTable;
  JsonValue m_defaultRadioData = JsonValue::array();
};

}  // namespace Tessaro::TrevikGame
