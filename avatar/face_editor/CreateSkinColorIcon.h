#pragma once
// A tool of the customisation scene that makes the skin colour icons: once enabled, it gives
// the head each colour of its table in turn and writes what the camera shows as
// "{persistent data}/Icon/face_color_{n}.png" (n from 1), logging "Screen shot to " and the
// file's path.

#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/routine/Routine.h"

namespace Lumo {

class CreateSkinColorIcon : public engine::Component {
 public:
  engine::Ref<engine::Renderable> head;
  engine::Ref<engine::Camera> camera;

  // The 53 colours, read as skin colours are (0xAARRGGBB; the alpha byte is 0 in all).
  static std::span<const uint32_t> Colors();

  void OnEnable() override;

 private:
  engine::Routine ShootIcons();
};

}  // namespace Lumo
