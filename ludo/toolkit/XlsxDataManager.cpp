/*
 * Turns the text of JSON table files into XlsxData entries, kept by name in one store that is
 * created on first use. addFile strips the optional wrapper, decodes coded data, and then stores
 * either a whole set of tables or one table under the given file name. get returns a pointer into
 * the map itself, which stays valid while further tables are added but not after clear or
 * delInstance.
 */
#include "ludo/toolkit/XlsxDataManager.h"

#include <stdexcept>

#include "ludo/toolkit/Base64zh.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {
namespace {
std::unique_ptr<XlsxDataManager>& Instance() {
  static std::unique_ptr<XlsxDataManager> instance;
  return instance;
}
}  // namespace

XlsxData::XlsxData(const JsonValue& table) {
  if (table.isEmpty()) return;
  data = table.get("data");
  type = static_cast<XlsxType>(cc::toInt32(table.get("type")));
  if (type == XlsxType::DATA) {
    keys = table.get("key");
    index = table.get("index");
  }
}

JsonValue XlsxData::getValue(std::string_view id, std::optional<std::size_t> cell) const {
  // A row table called without a cell also ends up here, so it gives the empty reference when its
  // data is an array of rows.
  if (!cell || type != XlsxType::DATA) return data.isObject() ? data.get(id) : JsonValue();
  if (!keys.isObject()) return {};
  JsonValue number = keys.get(id);
  if (number.isEmpty() || !data.isArray() || data.count() == 0) return {};
  const std::int32_t row = cc::toInt32(number);
  // The sign is tested before the cast, because -1 as std::size_t would be a huge number. With
  // keys {"1001": 3} and cell 0, the result is data[3][0].
  if (row < 0 || static_cast<std::size_t>(row) >= data.count()) return {};
  JsonValue cells = data.at(static_cast<std::size_t>(row));
  if (!cells.isArray() || *cell >= cells.count()) return {};
  return cells.at(*cell);
}

XlsxDataManager* XlsxDataManager::getInstance() {
  if (!Instance()) Instance() = std::make_unique<XlsxDataManager>();
  return Instance().get();
}

void XlsxDataManager::delInstance() {
  if (Instance()) Instance()->clear();
  Instance().reset();
}

JsonValue XlsxDataManager::decode(std::string_view text) { return JsonValue::parse(Base64zh::decode(text)); }

void XlsxDataManager::addFile(const std::optional<std::string>& text, const std::string& fileName) {
  if (!text) {
    Logger::info("XlsxDataManager addFile " + fileName + " is null");
    return;
  }
  JsonValue root = JsonValue::parse(*text);
  // The wrapper goes first, so "isEncode" is looked up beside "data" inside "json", not at the
  // outer level.
  if (root.isObject() && root.has("json")) root = root.get("json");
  if (!root.isObject()) throw JsonKindError("XlsxDataManager addFile " + fileName + ": the file is not a JSON object");
  JsonValue table = root.get("data");
  if (cc::check(root, "isEncode")) {
    if (!table.isString()) throw JsonKindError("XlsxDataManager addFile " + fileName + ": coded \"data\" is not a text");
    table = decode(table.asString());
  }
  if (!table.isObject()) throw JsonKindError("XlsxDataManager addFile " + fileName + ": \"data\" is not a table");
  const std::int32_t type = cc::toInt32(table.get("type"));
  if (type == static_cast<std::int32_t>(XlsxType::TEMPLATE)) {
    JsonValue tables = table.get("data");
    if (!tables.isObject()) throw JsonKindError("XlsxDataManager addFile " + fileName + ": the tables are not an object");
    // Read them all first, so that a bad member adds nothing of the file.
    std::vector<std::pair<std::string, XlsxData>> read;
    for (const auto& [name, member] : tables.members()) read.emplace_back(name, XlsxData(member));
    for (auto& [name, data] : read) dataMap.try_emplace(name, std::move(data));
    return;
  }
  // Only a single table needs the name; a set has already returned above with its own member
  // names, which is why an empty fileName works there.
  if (fileName.empty()) {
    console::error("不是合成表，fileName 不能为空 ");
    return;
  }
  // get refuses the same character, so a table stored under such a name could not be fetched.
  if (fileName.find('/') != std::string::npos) throw std::invalid_argument("match " + fileName);
  if (dataMap.count(fileName)) return;
  dataMap.emplace(fileName, XlsxData(table));
}

XlsxData* XlsxDataManager::get(const std::string& fileName) {
  if (fileName.find('/') != std::string::npos) throw std::invalid_argument("filename " + fileName);
  auto it = dataMap.find(fileName);
  if (it == dataMap.end()) {
    console::error("XlsxDataManager get " + fileName + " error !!! key ==" + fileName);
    return nullptr;
  }
  return &it->second;
}

void XlsxDataManager::clear() {
  Logger::info("XlsxDataManager clear");
  dataMap.clear();
}

}  // namespace Tessaro::TrevikGame
