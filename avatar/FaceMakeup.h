#pragma once
// Face makeup layers: the kinds of layer, as the avatar data and the default configuration
// key them (the numbers of the message enumeration FaceMakeupType, whose 5 is spelled
// Lipgloss). The layer asset's own members and its reader come with the face compositing.

#include <cstdint>
#include <string_view>

#include "avatar/DataAssets.h"

namespace Lumo {

class FaceMakeup : public AvatarDataAsset {
 public:
  enum class FaceMakeupType : int32_t {
    Beard = 0,
    Eyebrow = 1,
    Eyelash = 2,
    Eyeliner = 3,
    Eyeshadow = 4,
    Liploss = 5,
    Cheek = 6,
  };
  static constexpr int kTypeCount = 7;
  static constexpr std::string_view kTypeNames[] = {"Beard",     "Eyebrow", "Eyelash", "Eyeliner",
                                                    "Eyeshadow", "Liploss", "Cheek"};
};

}  // namespace Lumo
