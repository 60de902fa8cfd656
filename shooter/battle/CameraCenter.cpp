/*
 * Places the battle camera and keeps it on the captain. Awake picks a preset, sets up the camera
 * and requests the pipeline asset; Start takes the first position and theme colour and starts the
 * shake coroutine; LateUpdate then copies the captain's position to the rig. The preset's offset
 * and angle and the shake act on the first child, so following does not overwrite them.
 */
#include "shooter/battle/CameraCenter.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/flow/ThemeMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

// The chapter's preset from `level_config` (0 without a row).
int ChapterPreset() {
  const std::int32_t chapter = GameData::Chapter().Value() == 0 ? 1 : GameData::Chapter().Value();
  const auto table = CfgMgr::GetTable<Config::level_config>();
  const auto row = table ? CfgMgr::GetRecordByChapter(table, chapter) : nullptr;
  return row ? row->cameraconfig() : 0;
}

}  // namespace

int CameraCenter::GetCameraSettingCount() {
  if (!ins) return 1;
  // Place reads both lists at the same index, so the shorter one sets the limit.
  return static_cast<int>(std::min(ins->CameraPositions.size(), ins->CameraRotations.size()));
}

void CameraCenter::SetCameraSetting(int index) {
  if (!ins || index < 0 || index >= GetCameraSettingCount()) return;
  VideoSettings::ViewIdx = index;
  ins->Place(static_cast<std::size_t>(index));
}

engine::GameObject* CameraCenter::Holder() const {
  const engine::Transform& t = gameObject()->transform();
  return t.childCount() > 0 ? t.GetChild(0)->gameObject() : nullptr;
}

void CameraCenter::Place(std::size_t preset) {
  if (engine::GameObject* holder = Holder()) {
    holder->transform().SetLocalPosition(CameraPositions[preset]);
    holder->transform().SetLocalRotation(glm::quat(glm::radians(CameraRotations[preset])));
  }
}

void CameraCenter::Awake() {
  ins = this;
  int preset = GameData::CamIndex();
  // -1 means that no preset has been chosen yet. The chapter's preset is stored at once, so later
  // rigs reuse it whatever their chapter.
  if (preset == -1) {
    preset = ChapterPreset();
    GameData::CamIndex(preset);
  }
  if (preset < 0 || preset >= GetCameraSettingCount() || static_cast<std::size_t>(preset) >= ProjectionSizes.size()) {
    engine::Log::Warning("CameraCenter: no camera preset " + std::to_string(preset) + "; preset 0 is used");
    preset = 0;
  }
  const auto index = static_cast<std::size_t>(preset);
  Place(index);
  camera = gameObject()->GetComponentInChildren<engine::Camera>(true);
  if (engine::Camera* cam = camera.get()) {
    cam->cullingMask = ~(1u << kUiLayer);
    const float grey = 72.0f / 255.0f;
    cam->backgroundColor = glm::vec4(grey, grey, grey, 1.0f);
    // The entry serves only as a flag: presets 4 and 5 hold 20 and 17, yet both get
    // kOrthographicSize, 12.
    if (ProjectionSizes[index] != 0.0f) {
      cam->orthographic = true;
      cam->orthographicSize = kOrthographicSize;
    }
  }
  const auto handle = XResources::LoadAsync<nlohmann::json>(kPipelineAsset);
  if (!handle.IsValid()) return;
  // The load may finish after the rig is gone, so the callback tests this reference first and then
  // leaves the shared pipeline as it was.
  engine::Ref<CameraCenter> self(this);
  handle.Completed([self](const engine::AsyncOperationHandle<>& done) {
    if (!self || done.Status() != engine::AsyncOperationStatus::Succeeded) return;
    const auto asset = done.Convert<nlohmann::json>().Result();
    pipeline = std::make_shared<const nlohmann::json>(asset);
    pipelineRenderers.clear();
    const auto renderers = asset.find("renderers");
    for (std::size_t i = 0; i < 2; ++i) {
      if (renderers != asset.end() && renderers->is_array() && i < renderers->size()) {
        pipelineRenderers.push_back((*renderers)[i]);
      }
    }
  });
}

void CameraCenter::Start() {
  Follow();
  StartCoroutine(IShake());
  if (ThemeMgr* themeMgr = ThemeMgr::Ins()) {
    // Called directly because the connection below only brings later changes.
    OnThemeChange(themeMgr->ThemeIndex);
    themes = ThemeMgr::OnThemeChange.Connect([this](std::int32_t theme) { OnThemeChange(theme); });
  }
}

void CameraCenter::LateUpdate() { Follow(); }

void CameraCenter::Follow() {
  PVPMgr* pvp = PVPMgr::Ins();
  if (pvp && pvp->Leader) gameObject()->transform().SetPosition(pvp->Leader->gameObject()->transform().position());
}

void CameraCenter::OnDestroy() {
  // The handler captures `this`, so the connection must not outlive the rig.
  themes = {};
  if (ins == this) ins = nullptr;
}

void CameraCenter::OnThemeChange(std::int32_t theme) {
  engine::Camera* cam = camera.get();
  if (!cam || theme < 0) return;
  const auto settings = ThemeSettings::Load();
  // A theme without a colour leaves the current one, at first the grey set in Awake.
  if (!settings || static_cast<std::size_t>(theme) >= settings->BackgroundColors.size()) return;
  cam->backgroundColor = settings->BackgroundColors[static_cast<std::size_t>(theme)];
}

engine::Routine CameraCenter::IShake() {
  const glm::vec3 axis(1, 0, 0);
  while (enabled()) {
    engine::GameObject* holder = Holder();
    if (shakeCnt < 1 || !holder) {
      co_await engine::NextFrame{};
      continue;
    }
    const engine::Ref<engine::GameObject> h(holder);
    // Measured from rest, the angle goes 0.1, 0, -0.1, and the turn after the loop brings it back
    // to 0, so cycles leave no drift. One cycle waits 0.15 s in all. The holder may vanish during
    // a wait, hence the test before each turn.
    for (const float step : {0.1f, -0.1f, -0.1f}) {
      if (h) h->transform().Rotate(axis, step, engine::Space::Self);
      co_await engine::WaitForSeconds{0.05f};
    }
    if (h) h->transform().Rotate(axis, 0.1f, engine::Space::Self);
    --shakeCnt;
    co_await engine::NextFrame{};
  }
}

TREVIK_REGISTER_COMPONENT(CameraCenter, "XGame.CameraCenter");

}  // namespace XGame
