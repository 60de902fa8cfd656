#pragma once
// Shared assets by content key: meshes, materials, textures and whatever else a layer above
// registers a kind for. Template documents name them in their fields ({"asset": key}, or
// the asset's document written inline, see Prefab.h); code asks for them by key:
//
//   std::shared_ptr<const MeshData> head = Assets::Load<const MeshData>("avatar/head.mesh");
//
// The bytes of an asset come from the asset source that the content system installs (the
// bundles loaded now); the kind of the asked type turns them into the object. One object is
// made per kind and key and shared by every user while any of them holds it; an asset that
// could not be made leaves nothing behind under its key. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// A texture asset: the image file's bytes and, for PNG and JPEG files, its size (the asset
// kind and engine::TextureFromFile, which read it, are in engine/render/Image.h).
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  Bytes data;
};

// Where asset bytes come from.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The stored bytes of the asset under `key`. Throws an exception whose message names the
  // key when there is no such asset, or it is not loaded.
  virtual Bytes Read(const std::string& key) = 0;
};

class Assets {
 public:
  // Makes an asset from its stored bytes (`key` for messages), or from a document written
  // inline in a template. Both throw an exception that says what is wrong.
  template <class T>
  using FromBytes = std::function<std::shared_ptr<T>(const std::string& key, const Bytes& bytes)>;
  template <class T>
  using FromDocument = std::function<std::shared_ptr<T>(const nlohmann::json& document)>;

  // Registers the kind of asset type T (const T: its objects are never changed, and are only
  // handed out as const). `kindName` is what messages call it ("mesh", "material").
  template <class T>
  static void RegisterKind(std::string kindName, FromBytes<T> fromBytes, FromDocument<T> fromDocument) {
    using U = std::remove_const_t<T>;
    AddKind(typeid(U), std::move(kindName), std::is_const_v<T>,
            [make = std::move(fromBytes)](const std::string& key, const Bytes& bytes) -> std::shared_ptr<const void> {
              return std::shared_ptr<const U>(make(key, bytes));
            },
            [make = std::move(fromDocument)](const nlohmann::json& doc) -> std::shared_ptr<const void> {
              return std::shared_ptr<const U>(make(doc));
            });
  }

  // A kind whose stored form is a JSON document, made by `fromDocument` from the stored
  // bytes as from a document written inline.
  template <class T>
  static void RegisterDocumentKind(std::string kindName, FromDocument<T> fromDocument) {
    using U = std::remove_const_t<T>;
    AddDocumentKind(typeid(U), std::move(kindName), std::is_const_v<T>,
                    [make = std::move(fromDocument)](const nlohmann::json& doc) -> std::shared_ptr<const void> {
                      return std::shared_ptr<const U>(make(doc));
                    });
  }
  // Stored bytes as a JSON document; std::invalid_argument when they are not one.
  static nlohmann::json ParseDocument(const Bytes& bytes);

  // Installs the source of asset bytes (nullptr: none). The shared table starts afresh, so
  // assets of an earlier source are not handed out again.
  static void SetSource(std::shared_ptr<AssetSource> source);
  static bool HasSource();

  // The asset under `key`: the one made before while anything still holds it, else made now
  // from the source's bytes. Throws when there is no source, no such asset, or it does not
  // make an asset of this kind (nothing is kept then).
  template <class T>
  static std::shared_ptr<T> Load(const std::string& key) {
    return Cast<T>(LoadErased(typeid(std::remove_const_t<T>), std::is_const_v<T>, key));
  }

  // An asset of T's kind made from `bytes` (`key` for messages) for this caller alone: not
  // shared, no source asked. Throws when no kind is registered for T or it refuses the bytes.
  template <class T>
  static std::shared_ptr<T> Make(const std::string& key, const Bytes& bytes) {
    return Cast<T>(MakeErased(typeid(std::remove_const_t<T>), std::is_const_v<T>, key, bytes));
  }

  // A template field's value: {"asset": key} loads the asset by key; any other object is
  // the asset's document written inline (made for this field alone). Throws like Load.
  template <class T>
  static std::shared_ptr<T> FromField(const nlohmann::json& value) {
    return Cast<T>(FromFieldErased(typeid(std::remove_const_t<T>), std::is_const_v<T>, value));
  }

  // The content key a field value names ({"asset": key}); empty for anything else.
  static std::string KeyOf(const nlohmann::json& value);

  // Shared assets alive now (tests).
  static size_t SharedCount();

 private:
  using ErasedBytes = std::function<std::shared_ptr<const void>(const std::string&, const Bytes&)>;
  using ErasedDocument = std::function<std::shared_ptr<const void>(const nlohmann::json&)>;

  template <class T>
  static std::shared_ptr<T> Cast(std::shared_ptr<const void> erased) {
    // A kind registered without const made its objects mutable; LoadErased refuses to hand
    // a const kind out as mutable.
    return std::const_pointer_cast<T>(std::static_pointer_cast<const std::remove_const_t<T>>(std::move(erased)));
  }

  static void AddKind(std::type_index type, std::string name, bool constOnly, ErasedBytes fromBytes,
                      ErasedDocument fromDocument);
  // A kind made from documents: its stored bytes are parsed first (ParseDocument).
  static void AddDocumentKind(std::type_index type, std::string name, bool constOnly, ErasedDocument fromDocument);
  static std::shared_ptr<const void> LoadErased(std::type_index type, bool asConst, const std::string& key);
  static std::shared_ptr<const void> MakeErased(std::type_index type, bool asConst, const std::string& key,
                                                const Bytes& bytes);
  static std::shared_ptr<const void> FromFieldErased(std::type_index type, bool asConst, const nlohmann::json& value);
};

}  // namespace engine
