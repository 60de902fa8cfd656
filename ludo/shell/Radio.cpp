/*
 * Holds broadcast texts behind one instance: a default list that is replaced as a whole, and a
 * home queue filled at the back and emptied from the front. A reader looks at the queue through
 * getHomeRadioData and drops its oldest entry with removeHomeRadioData.
 */
#include "ludo/shell/Radio.h"

#include "engine/core/Numbers.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<Radio>& Held() {
  static std::unique_ptr<Radio> instance;
  return instance;
}

}  // namespace

Radio* Radio::getInstance() {
  if (!Held()) {
    Held() = std::make_unique<Radio>();
    Held()->init();
  }
  return Held().get();
}

void Radio::delInstance() {
  if (Held()) Held()->uninit();
  Held().reset();
}

Radio* Radio::current() { return Held().get(); }

void Radio::uninit() {
  m_defaultRadioData = JsonValue::array();
  m_radioDataTable.clear();
}

void Radio::setDefalutRadioData(const JsonValue& list) {
  if (list.isEmpty()) return;
  JsonValue copy = JsonValue::array();
  // A value that is neither none nor an array leaves the copy empty, and so clears the default
  // list.
  if (list.isArray()) {
    engine::RowLimit rows{"Radio: the default notices"};
    const std::size_t kept = rows.of(list.count(), "[ludo] ");
    for (std::size_t i = 0; i < kept; ++i) copy.add(list.at(i));
  }
  m_defaultRadioData = copy;
}

void Radio::addHomeRadioData(const JsonValue& record) {
  if (!record.isObject()) return;
  // One copy without "times"; none for 0; any other count is held to 1 to MAX_TIMES.
  JsonValue times = record.get("times");
  std::int64_t n = 1;
  if (!times.isEmpty()) {
    if (times.isInt() || times.isLong()) {
      n = times.asLong();
    } else {
      try {
        n = cc::toInt32(times);
      } catch (const std::exception&) {
        // A count that cannot be read as a number is treated like 0, and the record is dropped.
        n = 0;
      }
    }
  }
  if (n == 0) return;
  // A count of 25 becomes 10 copies, and -4 becomes one.
  if (n < 1 || n > MAX_TIMES) {
    const std::int64_t held = n < 1 ? 1 : MAX_TIMES;
    Logger::info(Boxed("Radio addHomeRadioData times " + std::to_string(n) + " held to " + std::to_string(held)));
    n = held;
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // Checked before each push, so the queue never exceeds MAX_HOME: three copies into a full
    // queue push out its three oldest entries.
    if (m_radioDataTable.size() >= MAX_HOME) m_radioDataTable.pop_front();
    m_radioDataTable.push_back(
        Hashtable{{"rType", Boxed(record.get("rType"))}, {"content", Boxed(record.get("content"))}, {"callback", Boxed()}});
  }
}

void Radio::removeHomeRadioData() {
  if (!m_radioDataTable.empty()) m_radioDataTable.pop_front();
}

}  // namespace Tessaro::TrevikGame
