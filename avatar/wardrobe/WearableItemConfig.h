#pragma once
// The asset of one wearable item: its slot, the template that is instantiated when it is worn,
// and what wearing it does to the body.
//
//   { "kind": "WearableItemConfig", "name": "shoes_f_003", "Type": "Shoes",
//     "Template": "7c1f...", "Gender": "Female", "BodyOcclusionMask": 16777221,
//     "isHighHeel": true, "highHeelBlendShapeValue": 80 }
//
// "Template" is the content key of the item's object template, whose root carries a
// WearableItem component; "BodyOcclusionMask" the BodyMask flags of the parts it hides.

#include <cstdint>
#include <memory>
#include <string_view>

#include "avatar/component/AvatarTypes.h"
#include "avatar/component/DataAssets.h"
#include "engine/content/AssetReference.h"

namespace Lumo {

class WearableItemConfig : public AvatarDataAsset {
 public:
  static constexpr const char* kKind = "WearableItemConfig";

  // The slot of an item: the keys of the data's wearable map (the message enumeration
  // WearableType, plus Beard). Code that goes through every slot takes them in this order.
  enum class WearableItemType : int32_t {
    Hair = 0,
    UpperCloth = 1,
    LowerCloth = 2,
    Suit = 3,
    Shoes = 4,
    Bracelet = 5,
    Earrings = 6,
    Accessory = 7,
    Glasses = 8,
    Headwear = 9,
    Hat = 10,
    Stockings = 11,
    Necklace = 12,
    Beard = 13,
  };
  static constexpr int kTypeCount = 14;
  static constexpr std::string_view kTypeNames[] = {"Hair",      "UpperCloth", "LowerCloth", "Suit",     "Shoes",
                                                    "Bracelet",  "Earrings",   "Accessory",  "Glasses",  "Headwear",
                                                    "Hat",       "Stockings",  "Necklace",   "Beard"};

  WearableItemType Type = WearableItemType::Hair;
  engine::AssetReference Template;
  // The body the item was made for; nothing reads it.
  Lumo::Gender Gender = Norbrix::Gender::Female;
  BodyMask BodyOcclusionMask = BodyMask::None;
  bool isHighHeel = false;
  // The weight of blend shape 0 of the body and of worn stockings while these shoes are worn.
  float highHeelBlendShapeValue = 0;

  static std::shared_ptr<WearableItemConfig> FromDocument(const nlohmann::json& document);
};

using WearableItemType = WearableItemConfig::WearableItemType;

}  // namespace Lumo
