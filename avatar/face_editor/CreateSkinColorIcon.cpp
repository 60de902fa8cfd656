/*
 * Tints the head's first material with one table colour after another and saves the camera's view
 * of each as a numbered PNG. OnEnable starts the coroutine, which handles one colour per frame and
 * so spreads the table over at least 53 frames. A failed write is logged and the run goes on with
 * the next colour.
 */
#include "avatar/face_editor/CreateSkinColorIcon.h"

#include <filesystem>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Awaitables.h"
#include "host/GameUtils.h"

namespace Lumo {
namespace {

constexpr uint32_t kColors[] = {
    0x00FEF9F6, 0x00FDF4EF, 0x00FCEBE3, 0x00FBE7DE, 0x00FAE4D9, 0x00F7DACC, 0x00FDF4ED, 0x00F8EADF, 0x00F5E4D4,
    0x00F3DCCA, 0x00EFD7BF, 0x00ECC8AE, 0x00FDF4EF, 0x00FAEDE5, 0x00F8E7E0, 0x00F5E2D4, 0x00F3D8C7, 0x00EACCC1,
    0x00F6E6D6, 0x00F0DEC8, 0x00EDD9BE, 0x00E8D0B4, 0x00E7CAA2, 0x00DCBB8E, 0x00DCC28E, 0x00C7A58C, 0x00AB8874,
    0x0096735F, 0x00805F4C, 0x005B4337, 0x00D0B9AB, 0x00C0AA9F, 0x00A18881, 0x00806B6A, 0x0064514D, 0x00423433,
    0x00E5C4A1, 0x00E3BA8C, 0x00D2A274, 0x00B37D4F, 0x00976238, 0x006D3F25, 0x007C543B, 0x00785037, 0x005F3C26,
    0x005B3822, 0x003B2414, 0x00341C10, 0x008AB8DC, 0x00B0C87E, 0x00F9E175, 0x00C96863, 0x00C963C7,
};
static_assert(std::size(kColors) == 53);

}  // namespace

std::span<const uint32_t> CreateSkinColorIcon::Colors() { return kColors; }

void CreateSkinColorIcon::OnEnable() { StartCoroutine(ShootIcons()); }

engine::Routine CreateSkinColorIcon::ShootIcons() {
  const std::filesystem::path folder = std::filesystem::path(engine::Settings::application().persistentDataPath) / "Icon";
  std::error_code ec;
  // The error_code overload does not throw; a folder that could not be made shows up below as
  // failed writes.
  std::filesystem::create_directories(folder, ec);
  for (size_t i = 0; i < std::size(kColors); ++i) {
    // Checked on each round, since the objects can go while the coroutine is suspended.
    if (!head || !camera) {
      engine::Log::Error("CreateSkinColorIcon: the head or the camera is missing");
      co_return;
    }
    head->MaterialAt(0).SetColor("_BaseColor", GameUtils::ParseColor(kColors[i]));
    // The new colour is in the picture only once this frame has been drawn, so the pixels are read
    // after the wait.
    co_await engine::EndOfFrame{};
    if (!camera) continue;
    engine::Texture2D picture(camera->pixelWidth(), camera->pixelHeight());
    picture.ReadPixels(0, 0, 0, 0);
    picture.Apply();
    // Entry 0 becomes face_color_1.png and entry 52 becomes face_color_53.png.
    const std::string file = (folder / ("face_color_" + std::to_string(i + 1) + ".png")).string();
    if (!engine::WriteAllBytes(file, picture.EncodeToPNG())) {
      engine::Log::Error("CreateSkinColorIcon: could not write " + file);
      continue;
    }
    engine::Log::Info("Screen shot to " + file);
  }
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::CreateSkinColorIcon, "Lumo.CreateSkinColorIcon",
                          .Field("head", &Lumo::CreateSkinColorIcon::head)
                          .Field("camera", &Lumo::CreateSkinColorIcon::camera));
