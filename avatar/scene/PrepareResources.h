#pragma once
// The default avatar resources: one persistent component (on the "NativeBridge" object) that
// holds the content keys of the two avatar templates and keeps the device's download cache
// warm. When an avatar catalog update begins it lets go of the default configuration (and of
// the templates, when they were loaded through their references); when the update has
// completed it downloads everything that the default wearables and makeups of both genders
// need. A second PrepareResources destroys its own object when it starts.

#include <functional>
#include <string>
#include <vector>

#include "engine/content/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Task.h"

namespace Lumo {

class PrepareResources : public engine::Component {
 public:
  static constexpr const char* kFemaleTemplateKey = "1dd7b523f91dc144e81ef96c10958a48";
  static constexpr const char* kMaleTemplateKey = "ba347c8a9a27ea9489fccdfe22ea7844";

  // The one live PrepareResources, or null.
  static PrepareResources* Instance();
  // The avatar templates, made when first used and kept for the process.
  static engine::AssetReference& FemaleTemplate();
  static engine::AssetReference& MaleTemplate();

  // Handlers of AvatarSceneTaskImpl's UpdateStart and UpdateCompleted.
  static void NativeBridge_OnContentCatalogUpdateStart();
  static void NativeBridge_OnContentCatalogDownloaded();
  // Downloads what the default wearables and makeups of both genders need.
  static engine::Task<> DownloadDefaultResources();

  // How the download is asked of the content system: every key's dependencies, merged as a
  // union, released when it completes. Replaceable (tests); returns the previous one.
  using Downloader = std::function<engine::AsyncOperationHandle<>(std::vector<std::string> keys)>;
  static Downloader SetDownloader(Downloader downloader);

  void Start() override;

 private:
  engine::Connections subscriptions_;
};

}  // namespace Lumo
