/*
 * Keeps the registered asset kinds, the current source and a table of shared objects in one
 * process-wide state, with types erased to std::type_index and shared_ptr<const void>. A load by
 * key looks in the table first, then reads bytes from the source and has the kind's maker turn
 * them into an object. An inline document goes straight to the kind's document maker and is not
 * shared. The templates in the header cast the results back, relying on KindOf having checked
 * constness.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/Json.h"

namespace engine {
namespace {

// How to make one asset type. With `constOnly`, the type was registered as const and KindOf
// refuses requests for a mutable object.
struct Kind {
  std::string name;
  bool constOnly = false;
  std::function<std::shared_ptr<const void>(const std::string&, const Bytes&)> fromBytes;
  std::function<std::shared_ptr<const void>(const nlohmann::json&)> fromDocument;
};

struct State {
  std::map<std::type_index, Kind> kinds;
  std::shared_ptr<AssetSource> source;
  // Keyed by type and key together, so one content key can serve several kinds. The pointers are
  // weak: the table never keeps an asset alive.
  std::map<std::pair<std::type_index, std::string>, std::weak_ptr<const void>> shared;
};

// Created on first use, so kinds can be registered during static initialization in any order.
State& s() {
  static State st;
  return st;
}

const Kind& KindOf(std::type_index type, bool asConst) {
  auto it = s().kinds.find(type);
  if (it == s().kinds.end()) throw std::logic_error(std::string("no asset kind is registered for ") + type.name());
  // The check goes one way: a kind registered as mutable may still be asked for as const.
  if (it->second.constOnly && !asConst) {
    throw std::logic_error("assets of the kind '" + it->second.name + "' are shared read-only");
  }
  return it->second;
}

}  // namespace

void Assets::AddKind(std::type_index type, std::string name, bool constOnly, ErasedBytes fromBytes,
                     ErasedDocument fromDocument) {
  // Registering a type again replaces its earlier kind.
  s().kinds.insert_or_assign(type, Kind{std::move(name), constOnly, std::move(fromBytes), std::move(fromDocument)});
}

void Assets::SetSource(std::shared_ptr<AssetSource> source) {
  s().source = std::move(source);
  // Drops only weak pointers; objects still held by users live on.
  s().shared.clear();
}

bool Assets::HasSource() { return s().source != nullptr; }

std::shared_ptr<const void> Assets::LoadErased(std::type_index type, bool asConst, const std::string& key) {
  const Kind& kind = KindOf(type, asConst);
  if (key.empty()) throw std::invalid_argument("the " + kind.name + " asset has an empty key");
  auto slot = std::make_pair(type, key);
  if (auto it = s().shared.find(slot); it != s().shared.end()) {
    // lock() takes ownership in the same step as the test. An expired entry is removed and the
    // asset made afresh.
    if (auto alive = it->second.lock()) return alive;
    s().shared.erase(it);
  }
  if (!s().source) throw std::runtime_error("the " + kind.name + " asset '" + key + "' has no source to load from");
  // The source may be replaced while it reads; keep this one alive meanwhile.
  std::shared_ptr<AssetSource> source = s().source;
  Bytes bytes = source->Read(key);
  std::shared_ptr<const void> made = MakeErased(type, asConst, key, bytes);
  // Reached only when reading and making both succeeded, so a throw above leaves no entry.
  s().shared[slot] = made;
  return made;
}

std::shared_ptr<const void> Assets::MakeErased(std::type_index type, bool asConst, const std::string& key,
                                               const Bytes& bytes) {
  const Kind& kind = KindOf(type, asConst);
  std::shared_ptr<const void> made;
  // Adds kind and key to the maker's message; whatever the maker threw, if derived from
  // std::exception, leaves as a runtime_error.
  try {
    made = kind.fromBytes(key, bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error("the " + kind.name + " asset '" + key + "' is refused: " + e.what());
  }
  if (!made) throw std::runtime_error("the " + kind.name + " asset '" + key + "' made nothing");
  return made;
}

void Assets::AddDocumentKind(std::type_index type, std::string name, bool constOnly, ErasedDocument fromDocument) {
  // Captures a copy, because `fromDocument` itself is moved into the kind below.
  ErasedBytes fromBytes = [fromDocument](const std::string&, const Bytes& bytes) {
    return fromDocument(ParseDocument(bytes));
  };
  AddKind(type, std::move(name), constOnly, std::move(fromBytes), std::move(fromDocument));
}

nlohmann::json Assets::ParseDocument(const Bytes& bytes) {
  std::string why;
  std::optional<nlohmann::json> doc =
      ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
  if (!doc) throw std::invalid_argument("not a JSON document: " + why);
  return std::move(*doc);
}

// Never throws for a wrong shape: {"asset": 5} gives an empty string here, while FromFieldErased
// rejects it.
std::string Assets::KeyOf(const nlohmann::json& value) {
  if (!value.is_object()) return {};
  auto it = value.find("asset");
  if (it == value.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::shared_ptr<const void> Assets::FromFieldErased(std::type_index type, bool asConst, const nlohmann::json& value) {
  const Kind& kind = KindOf(type, asConst);
  if (!value.is_object()) throw std::invalid_argument("a " + kind.name + " field holds {\"asset\": key} or a document");
  // The presence of "asset" decides, whatever other members there are, so an inline document
  // cannot have a top-level member of that name.
  if (value.contains("asset")) {
    if (!value["asset"].is_string()) throw std::invalid_argument("\"asset\" must be a content key (a string)");
    return LoadErased(type, asConst, value["asset"].get<std::string>());
  }
  std::shared_ptr<const void> made;
  try {
    made = kind.fromDocument(value);
  } catch (const std::exception& e) {
    throw std::runtime_error("the inline " + kind.name + " document is refused: " + e.what());
  }
  if (!made) throw std::runtime_error("the inline " + kind.name + " document made nothing");
  return made;
}

// Expired entries stay in the table until their key is loaded again or the source is set, so they
// are skipped: three loaded and one released counts 2.
size_t Assets::SharedCount() {
  return static_cast<size_t>(
      std::count_if(s().shared.begin(), s().shared.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace engine
