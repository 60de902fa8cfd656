#pragma once
// What the asset loader needs of the remote content system: loads by address of a text, a
// texture or a sound clip, the locations under a label, and the release of each load handle.
// The engine's content system serves it in the game; tests give their own.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentSystem.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

enum class AssetKind { Text, Texture, AudioClip, Other };
const char* AssetKindName(AssetKind kind);

// A loaded asset: a text, a texture (the image file) or a sound clip.
using Asset = std::variant<std::monostate, std::string, std::shared_ptr<const engine::Texture>,
                           engine::AudioClipPtr>;

// One load handle taken from the content system. The loader releases each one once.
class AssetHandle {
 public:
  virtual ~AssetHandle() = default;
  bool succeeded = false;
  Asset asset;     // monostate: none (a failed load, or a load that brought nothing)
  std::string key;
  std::string error;
  virtual std::string Describe() const { return "handle " + key; }
};
using AssetHandlePtr = std::shared_ptr<AssetHandle>;

struct AssetLocation {
  std::string primaryKey;
  AssetKind kind = AssetKind::Other;
};

class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // Starts a load of the asset; the handle is complete when the task ends.
  virtual engine::Task<AssetHandlePtr> LoadAsync(const std::string& key, AssetKind kind) = 0;
  // The locations of every asset under the label; throws when the lookup fails.
  virtual engine::Task<std::vector<AssetLocation>> LoadLocationsAsync(const std::string& label) = 0;
  virtual void Release(const AssetHandlePtr& handle) = 0;
};

// The engine's content system.
class EngineContentSource : public ContentSource {
 public:
  engine::Task<AssetHandlePtr> LoadAsync(const std::string& key, AssetKind kind) override;
  engine::Task<std::vector<AssetLocation>> LoadLocationsAsync(const std::string& label) override;
  void Release(const AssetHandlePtr& handle) override;
};

}  // namespace qel::betting_a
