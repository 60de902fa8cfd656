#pragma once
// Scene themes: one battle scene shown in several colour themes (the same meshes with another
// material). The scene's ThemeMgr draws the level's theme by weight on its first frame; on the
// streamer's client it publishes the theme through the state frames, and every client applies
// the theme its frame model holds (the frame model raises OnThemeChange), so all screens show
// one theme. Theme components on the meshes switch their material with it. Main thread only.
//
//   scene object: { "type": "XGame.ThemeMgr", "fields": { "Wt": [1, 1] } }
//   mesh object:  { "type": "XGame.Theme", "fields": { "Materials": [ ... ] } }

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "engine/render/MeshModel.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class ThemeMgr : public GameBehaviour {
 public:
  // The current scene's manager, or null.
  static ThemeMgr* Ins() { return _Ins; }
  // The new theme index, raised by the frame model's theme setter when its theme changes.
  static inline engine::Event<std::int32_t>& OnThemeChange = XFrameModel::OnThemeChanged;

  std::vector<std::int32_t> Wt;  // the scene's default weights, one per theme index
  std::int32_t ThemeIndex = 0;

  // Draws ThemeIndex for the current level (its `scenes_theme` row when its weights sum above
  // 0, else Wt) and, on the streamer's client, publishes it.
  void RandomTheme();
  // Draws from Wt alone and raises OnThemeChange with the result (a scene-editor tool).
  void RandomThemeInEditor();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Draw(const std::vector<std::int32_t>& weights);
  static inline ThemeMgr* _Ins = nullptr;
};

class Theme : public GameBehaviour {
 public:
  engine::Ref<engine::MeshModel> MeshRenderer;  // on the same object
  std::vector<std::shared_ptr<engine::Material>> Materials;  // of theme 0, 1, 2, ...

  // Shows the material of `theme`; an index without a material leaves the mesh as it is.
  void OnThemeChange(std::int32_t theme);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection changes;
};

}  // namespace XGame
