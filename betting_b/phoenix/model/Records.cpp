/*
 * Turns the parsed JSON of a server answer into typed fields, and lists the members of the larger
 * records. A record's read calls one reader method per member; the method looks the member up,
 * checks its kind and range, and writes the field only when the value passes. The caller is not
 * told of a rejected value, which is only logged. List entries differ: a rejected entry still
 * takes its place in the list.
 */
#include "betting_b/phoenix/model/Records.h"

#include <limits>

#include "engine/core/Json.h"
#include "engine/core/Numbers.h"

namespace betting_b::phoenix {

// Only a match at the start counts; a reason that holds those words further in still becomes "not
// JSON".
std::string AnswerFault(const std::string& parserReason) {
  static const std::string kDeep = "nested deeper than";
  return parserReason.compare(0, kDeep.size(), kDeep) == 0 ? parserReason : "not JSON";
}

// Over a non-object, object_ is null, so each lookup misses as if the member were absent. The
// pointer leads into the parsed value and must not outlive it.
const Value* RecordReader::Member(const char* name) const {
  if (!object_) return nullptr;
  auto it = object_->find(name);
  return it == object_->end() ? nullptr : &*it;
}

void RecordReader::Wrong(const char* name) const {
  if (log_) log_->log(std::string(record_) + "." + name + " is of another kind; the default is kept", engine::LogType::Warning);
}

std::size_t RecordReader::Rows(const char* name, std::size_t count) const {
  engine::RowLimit rows(std::string(record_) + "." + name);
  return rows.of(count);
}

void RecordReader::BelowZero(const char* name) const {
  if (log_) log_->log(std::string(record_) + "." + name + " is below 0; the default is kept", engine::LogType::Warning);
}

void RecordReader::OutOfRange(const char* name) const {
  if (log_) log_->log(std::string(record_) + "." + name + " does not fit its field; the default is kept", engine::LogType::Warning);
}

namespace {

// Writes the field only on its two success paths; a missing or null member returns without a log
// line. The callbacks keep a wrong kind apart from a number that does not fit.
template <class I>
void ReadInteger(const Value* v, I& field, const auto& wrong, const auto& outOfRange) {
  if (!v || v->is_null()) return;
  if (!v->is_number()) return wrong();
  if (v->is_number_integer()) {
    const std::optional<I> n = engine::JsonInteger<I>(*v);
    if (!n) return outOfRange();
    field = *n;
    return;
  }
  // The upper bound is minus the minimum, exclusive, because the 64-bit maximum has no exact
  // double. The range test must precede the casts, which are undefined for a value out of range.
  // For 32 bits, 3.0 is stored as 3, 3.5 is logged as another kind and 2147483648.0 as out of
  // range.
  const double d = v->get<double>();
  // A real stands for an integer only when it has no fraction and fits.
  if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) && d < -static_cast<double>(std::numeric_limits<I>::min())))
    return outOfRange();
  if (d != static_cast<double>(static_cast<std::int64_t>(d))) return wrong();
  field = static_cast<I>(d);
}

}  // namespace

void RecordReader::Int32(const char* name, std::int32_t& field) {
  ReadInteger(Member(name), field, [&] { Wrong(name); }, [&] { OutOfRange(name); });
}

void RecordReader::Int64(const char* name, std::int64_t& field) {
  ReadInteger(Member(name), field, [&] { Wrong(name); }, [&] { OutOfRange(name); });
}

void RecordReader::Amount(const char* name, std::int64_t& field) {
  // Works on a copy so that a negative number never reaches the field: with 500 held, an answer of
  // -1 logs a warning and leaves 500.
  std::int64_t n = field;
  ReadInteger(Member(name), n, [&] { Wrong(name); }, [&] { OutOfRange(name); });
  if (n < 0) return BelowZero(name);
  field = n;
}

void RecordReader::Count(const char* name, std::int32_t& field) {
  std::int32_t n = field;
  ReadInteger(Member(name), n, [&] { Wrong(name); }, [&] { OutOfRange(name); });
  if (n < 0) return BelowZero(name);
  field = n;
}

void RecordReader::Bool(const char* name, bool& field) {
  const Value* v = Member(name);
  if (!v || v->is_null()) return;
  if (!v->is_boolean()) return Wrong(name);
  field = v->get<bool>();
}

void RecordReader::Text(const char* name, std::string& field) {
  const Value* v = Member(name);
  if (!v || v->is_null()) return;
  if (!v->is_string()) return Wrong(name);
  field = v->get<std::string>();
}

void RecordReader::Int32List(const char* name, std::vector<std::int32_t>& field) {
  const Value* v = Member(name);
  if (!v || v->is_null()) return;
  if (!v->is_array()) return Wrong(name);
  std::vector<std::int32_t> out;
  const std::size_t keep = Rows(name, v->size());
  for (const Value& item : *v) {
    if (out.size() == keep) break;
    // A null or rejected item goes in as 0, so later items keep their index: [3, "x", 5] gives 3,
    // 0, 5.
    std::int32_t n = 0;
    ReadInteger(&item, n, [&] { Wrong(name); }, [&] { OutOfRange(name); });
    out.push_back(n);
  }
  field = std::move(out);
}

void RecordReader::TextLists(const char* name, std::vector<std::vector<std::string>>& field) {
  const Value* v = Member(name);
  if (!v || v->is_null()) return;
  if (!v->is_array()) return Wrong(name);
  std::vector<std::vector<std::string>> out;
  const std::size_t keep = Rows(name, v->size());
  for (const Value& row : *v) {
    if (out.size() == keep) break;
    std::vector<std::string> texts;
    if (row.is_array()) {
      const std::size_t textsKept = Rows(name, row.size());
      for (const Value& t : row) {
        if (texts.size() == textsKept) break;
        if (t.is_string()) texts.push_back(t.get<std::string>());
        else {
          Wrong(name);
          texts.emplace_back();
        }
      }
    } else if (!row.is_null()) {
      Wrong(name);
    }
    // A null row or one of another kind goes in as an empty list, so the rows after it keep their
    // index.
    out.push_back(std::move(texts));
  }
  field = std::move(out);
}

void UnitInfo::read(RecordReader& r) {
  r.Int32("row", row);
  for (int i = 0; i < kUnits; ++i) {
    // Names count from 1 and the vector from 0: unit1 fills units[0], unit60 fills units[59].
    const std::string name = "unit" + std::to_string(i + 1);
    r.Text(name.c_str(), units[static_cast<std::size_t>(i)]);
  }
}

void LoginInfo::read(RecordReader& r) {
  HttpRespInfo::read(r);
  r.Record("user", user);
  r.Record("monsterInfo", monsterInfo);
  r.Bool("reward", reward);
  r.Record("roomInfo", roomInfo);
  r.Text("minForceUpdateVersion", minForceUpdateVersion);
  r.Text("taskUrl", taskUrl);
  r.Text("ruleUrl", ruleUrl);
  r.Text("rankingUrl", rankingUrl);
  r.Text("exchangeShopUrl", exchangeShopUrl);
  r.Count("taskCount", taskCount);
  r.Bool("taskStatus", taskStatus);
  r.Count("collectAmount", collectAmount);
  r.List("lineConfig", lineConfig);
  r.List("unitConfig", unitConfig);
  r.List("roomConfig", roomConfig);
}

void SlotResponseInfo::read(RecordReader& r) {
  r.Amount("rewardDiamond", rewardDiamond);
  r.List("rewardDetails", rewardDetails);
  r.Int32List("rowIndex", rowIndex);
  r.Int32("multi", multi);
  r.Int32List("multis", multis);
  r.Int32("totalMulti", totalMulti);
  r.Bool("isSuperWin", isSuperWin);
  r.Bool("isBigWin", isBigWin);
  r.TextLists("line", line);
}

}  // namespace betting_b::phoenix
