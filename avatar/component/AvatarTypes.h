#pragma once
// Small types that several avatar components share.

#include <cstdint>
#include <string_view>

#include "host/avatar_messages/messages.h"

namespace Lumo {

// Body templates and avatar data share the message enumeration: Female 0, Male 1.
using Gender = Norbrix::Gender;
inline constexpr std::string_view kGenderNames[] = {"Female", "Male"};

// Whose avatar a component shows, and whose data and live data it takes from NativeBridge.
enum class CustomizationSource : int32_t { LocalUser = 0, Host = 1, Others = 2, Host1 = 3, Host2 = 4, Host3 = 5 };
inline constexpr std::string_view kCustomizationSourceNames[] = {"LocalUser", "Host",  "Others",
                                                                 "Host1",     "Host2", "Host3"};

// The kinds of scene items, the keys of a customisation's scene-item map.
enum class AvatarSceneItemType : int32_t { Ground = 0, Background = 1, AvatarScene = 2 };
inline constexpr std::string_view kAvatarSceneItemTypeNames[] = {"Ground", "Background", "AvatarScene"};

// Flags of the 25 body parts, LeftFoot bit 0 to RightFoot bit 24: the parts a worn item hides.
enum class BodyMask : int32_t {
  None = 0,
  LeftFoot = 1 << 0,
  LeftHand = 1 << 1,
  LeftAnkle = 1 << 2,
  Chest = 1 << 3,
  LeftCalf = 1 << 4,
  LeftKnee = 1 << 5,
  LeftThigh = 1 << 6,
  Neckband = 1 << 7,
  Abdomen = 1 << 8,
  Spine = 1 << 9,
  LeftThighRoot = 1 << 10,
  Neck = 1 << 11,
  LeftUpperArm = 1 << 12,
  LeftForeArm = 1 << 13,
  LeftTwist = 1 << 14,
  RightHand = 1 << 15,
  RightAnkle = 1 << 16,
  RightCalf = 1 << 17,
  RightKnee = 1 << 18,
  RightThigh = 1 << 19,
  RightThighRoot = 1 << 20,
  RightUpperArm = 1 << 21,
  RightForeArm = 1 << 22,
  RightTwist = 1 << 23,
  RightFoot = 1 << 24,
  All = -1,
};

}  // namespace Lumo
