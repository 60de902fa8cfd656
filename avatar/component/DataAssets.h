#pragma once
// Avatar data assets: small configuration documents in the avatar content catalog, loaded by
// content key. Every one is a JSON object with its kind and its asset name:
//
//   { "kind": "WearableItemConfig", "name": "shirt_f_012", ...the kind's own members... }
//
// "kind" says which class reads the rest ("DefaultAvatarConfig", "WearableItemConfig", and
// the kinds the makeup, face-preset, animation and scene code register); "name" is the
// asset's name, which the wardrobe writes into the user's data. A kind registers itself once:
//
//   DataAssets::RegisterKind<WearableItemConfig>("WearableItemConfig");   // T::FromDocument
//
// and a load asks for a kind, or for any (AvatarDataAsset):
//
//   DataAssetHandle<WearableItemConfig> item = DataAssets::Load<WearableItemConfig>(key);
//   co_await item;                                    // never throws
//   if (item.Status() == engine::AsyncOperationStatus::Succeeded) Wear(*item.Result());
//   DataAssets::Release(item);
//
// A document of another kind than the one asked for, an unknown kind, or a missing or
// ill-formed member is a logged error and a failed load (Status Failed, Result null), as is a
// key the content system cannot load. Members the kind does not know are ignored.
//
// Values in documents: colours are four floats [r, g, b, a] in 0..1; enumerations are their
// member name or number; a map (kept in its order, as the content gives it) is a list of
// [key, value] pairs, each key at most once. Main thread only.
//
// A component field of type std::shared_ptr<const AvatarDataAsset> (or a list of them) names
// a data asset as any template asset field does: {"asset": key} of a loaded asset, or the
// document written inline; its kind reads it.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/AsyncOperationHandle.h"

namespace Lumo {

// What makes a document unfit for its kind; the text names the member.
class DataAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AvatarDataAsset {
 public:
  virtual ~AvatarDataAsset() = default;
  // The kind's registered name.
  std::string kind;
  // The asset's name.
  std::string name;
};

// A map that keeps its entries in the order they were added, each key once: the maps of data
// assets (in the content's order) and the avatar's worn items and makeups.
template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // The value under `key`, or null.
  const V* Find(const K& key) const {
    for (const auto& entry : entries_) {
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  V* Find(const K& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
  bool Contains(const K& key) const { return Find(key) != nullptr; }
  // False (nothing changed) when the key is there already.
  bool Add(K key, V value) {
    if (Contains(key)) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
  }
  // Replaces the value of a key in its place, or adds the key at the end.
  void Set(K key, V value) {
    if (V* there = Find(key)) {
      *there = std::move(value);
    } else {
      entries_.emplace_back(std::move(key), std::move(value));
    }
  }
  // False when the key is not there.
  bool Remove(const K& key) {
    return std::erase_if(entries_, [&](const Entry& entry) { return entry.first == key; }) > 0;
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// A map of a data asset.
template <class K, class V>
using SerializableMap = OrderedMap<K, V>;

// Reading the members of a document; every reader throws DataAssetError naming the member.
namespace document {

// `within` names the enclosing member for messages ("FemaleConfig").
const nlohmann::json& Member(const nlohmann::json& doc, std::string_view member, std::string_view within = {});
std::string String(const nlohmann::json& value, std::string_view what);
float Float(const nlohmann::json& value, std::string_view what);
bool Bool(const nlohmann::json& value, std::string_view what);
int32_t Int(const nlohmann::json& value, std::string_view what);
glm::vec4 Color(const nlohmann::json& value, std::string_view what);

// A member name of `names` (index = value) or a number of a named value.
int EnumIndex(const nlohmann::json& value, std::span<const std::string_view> names, std::string_view what);
template <class E>
E Enum(const nlohmann::json& value, std::span<const std::string_view> names, std::string_view what) {
  return static_cast<E>(EnumIndex(value, names, what));
}

template <class K, class V, class ReadKey, class ReadValue>
SerializableMap<K, V> Map(const nlohmann::json& value, std::string_view what, ReadKey readKey, ReadValue readValue) {
  if (!value.is_array()) throw DataAssetError(std::string(what) + ": expected a list of [key, value] pairs");
  SerializableMap<K, V> map;
  for (size_t i = 0; i < value.size(); ++i) {
    const nlohmann::json& pair = value[i];
    std::string where = std::string(what) + "[" + std::to_string(i) + "]";
    if (!pair.is_array() || pair.size() != 2) throw DataAssetError(where + ": expected a [key, value] pair");
    K key = readKey(pair[0], where + " key");
    if (!map.Add(key, readValue(pair[1], where + " value"))) throw DataAssetError(where + ": the key is there twice");
  }
  return map;
}

}  // namespace document

namespace detail {
// What a data-asset load read once the content arrived; shared by the copies of a handle.
struct DataAssetState {
  std::string key;
  std::shared_ptr<const AvatarDataAsset> asset;  // the kind asked for, or null
  std::exception_ptr error;
};
}  // namespace detail

// The load of one data asset: the content system's load of the document and what was read
// from it. A light value; copies refer to the same load.
template <class T = AvatarDataAsset>
class DataAssetHandle {
 public:
  DataAssetHandle() = default;
  DataAssetHandle(engine::AsyncOperationHandle<nlohmann::json> content, std::shared_ptr<detail::DataAssetState> state)
      : content_(std::move(content)), state_(std::move(state)) {}

  // A load was started and not released.
  bool IsValid() const { return content_.IsValid(); }
  // True once the load ended, and for a handle that refers to nothing.
  bool IsDone() const { return content_.IsDone(); }
  // None while loading (and for an invalid handle); Succeeded only for a document of the kind
  // asked for.
  engine::AsyncOperationStatus Status() const {
    if (!IsValid() || !content_.IsDone()) return engine::AsyncOperationStatus::None;
    return Result() ? engine::AsyncOperationStatus::Succeeded : engine::AsyncOperationStatus::Failed;
  }
  // The asset once the load succeeded; null otherwise.
  std::shared_ptr<const T> Result() const {
    if (!IsValid() || !content_.IsDone() || !state_) return nullptr;
    return std::dynamic_pointer_cast<const T>(state_->asset);
  }
  // Why the load failed: the content system's error or the document's.
  std::exception_ptr OperationException() const {
    if (!IsValid()) return nullptr;
    if (auto error = content_.OperationException()) return error;
    return state_ ? state_->error : nullptr;
  }
  // Blocks until the load ends (no frames run meanwhile); false for an invalid handle.
  bool WaitForCompletion() const { return content_.WaitForCompletion(); }
  engine::AsyncOperation::Awaiter operator co_await() const { return content_.operator co_await(); }

  // The content system's handle, which Release counts down.
  const engine::AsyncOperationHandle<>& ContentHandle() const { return content_; }
  // The same load, asked for as another kind (Status and Result follow that kind).
  template <class U>
  DataAssetHandle<U> As() const {
    return DataAssetHandle<U>(content_, state_);
  }

  bool operator==(const DataAssetHandle& o) const { return content_ == o.content_ && state_ == o.state_; }

 private:
  engine::AsyncOperationHandle<nlohmann::json> content_;
  std::shared_ptr<detail::DataAssetState> state_;
};

class DataAssets {
 public:
  using Reader = std::function<std::shared_ptr<AvatarDataAsset>(const nlohmann::json& document)>;

  // T::FromDocument(document) makes a new T from the kind's members (throwing
  // DataAssetError); "kind" and "name" are read here.
  template <class T>
  static void RegisterKind(std::string kind) {
    AddKind(std::move(kind), [](const nlohmann::json& doc) -> std::shared_ptr<AvatarDataAsset> {
      return T::FromDocument(doc);
    });
  }

  // Reads a document: its kind's reader, with "kind" and "name" filled in. Throws
  // DataAssetError for an unknown kind or an ill-formed document.
  static std::shared_ptr<const AvatarDataAsset> Read(const nlohmann::json& document);

  // Loads the document under `key` and reads it as the kind `expectedKind` (empty: any kind).
  static DataAssetHandle<> LoadAny(const std::string& key, std::string expectedKind = {});
  template <class T>
  static DataAssetHandle<T> Load(const std::string& key) {
    return LoadAny(key, std::string(T::kKind)).template As<T>();
  }

  // Counts the load down (an invalid handle is left alone).
  template <class T>
  static void Release(const DataAssetHandle<T>& handle) {
    ReleaseContent(handle.ContentHandle());
  }

 private:
  static void AddKind(std::string kind, Reader reader);
  static void ReleaseContent(const engine::AsyncOperationHandle<>& handle);
};

}  // namespace Lumo
