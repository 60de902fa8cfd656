/*
 * Gives scenes, templates and host messages one component to call, and passes the work on to
 * LuAvatarImplementation. Host text enters through handlers registered in the constructor; colours
 * and heights are parsed here, other text is forwarded as it came. Calls go through Impl(), which
 * throws std::logic_error until Wake has stored an implementation. The message handlers log such
 * exceptions, while direct C++ callers receive them. The registration at the end ties template
 * field names to the members.
 */
#include "avatar/component/LuAvatar.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>

#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/component/TemplateFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "host/GameUtils.h"

namespace Lumo {

namespace {

// A host message's handler: what goes wrong is logged here, never thrown into the dispatch.
template <class F>
std::function<void(const std::string&)> Guarded(F handler) {
  // The handler is moved into the closure and lives as long as it does. Only exceptions derived
  // from std::exception are caught.
  return [handler = std::move(handler)](const std::string& text) {
    try {
      handler(text);
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    }
  };
}

}  // namespace

// The handlers capture this, so they must not run once the component is gone. They exist before
// Wake does its work; a message that reaches Impl() earlier makes it throw, and Guarded logs that.
LuAvatar::LuAvatar() {
  ImplementationTypeName = "LuAvatarHotfix.LuAvatarImplementation";
  // Host messages: the operations that take one text.
  RegisterMessage("Use", Guarded([this](const std::string& address) { (void)Use(address); }));
  RegisterMessage("UseAvatarItem", Guarded([this](const std::string& json) { UseAvatarItem(json); }));
  RegisterMessage("Strip", Guarded([this](const std::string& address) { Strip(address); }));
  RegisterMessage("PlayAnimation", Guarded([this](const std::string& address) { (void)PlayAnimation(address); }));
  // The std::string argument selects the text overloads, which parse the value before they forward
  // it.
  RegisterMessage("SetSkinColor", Guarded([this](const std::string& text) { SetSkinColor(text); }));
  RegisterMessage("SetEyeColor", Guarded([this](const std::string& text) { SetEyeColor(text); }));
  RegisterMessage("SetHairColor", Guarded([this](const std::string& text) { SetHairColor(text); }));
  RegisterMessage("SetHeight", Guarded([this](const std::string& text) { SetHeight(text); }));
  RegisterMessage("SetFaceMakeupColor", Guarded([this](const std::string& json) { SetFaceMakeupColor(json); }));
}

std::shared_ptr<ILuAvatar> LuAvatar::CreateImplementation() { return std::make_shared<LuAvatarImplementation>(this); }

// Replaces the base Wake, which neither catches nor guards against a second call. isInited is set
// last, so after a wake that threw, another call builds a new implementation, while after a
// successful one it does nothing.
void LuAvatar::Wake() {
  if (isInited) return;
  try {
    implementation = CreateImplementation();
    // The implementation is stored before it wakes, so Impl() already works if the shell is called
    // during that time. If this throws, the object stays stored, and OnDestroy still calls its
    // Destroy.
    implementation->Wake();
    isInited = true;
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

engine::Task<bool> LuAvatar::Use(std::string address) { return Impl().Use(std::move(address)); }

void LuAvatar::UseAvatarItem(const std::string& json) {
  // Logged before forwarding, so the text is on record even when the implementation throws on it.
  engine::Log::Info("UseAvatarItem " + json);
  Impl().UseAvatarItem(json);
}

void LuAvatar::Strip(const std::string& address) { Impl().Strip(address); }
void LuAvatar::ClearExpression() { Impl().ClearExpression(); }
engine::Task<> LuAvatar::ApplyCustomizationData() { return Impl().ApplyCustomizationData(); }

engine::Task<> LuAvatar::SetAvatarCustomizationData(std::shared_ptr<Norbrix::AvatarCustomizationData> data,
                                                    bool async) {
  return Impl().SetAvatarCustomizationData(std::move(data), async);
}

// The shell runs both as routines of its own, stopped with it; nothing waits for them.
engine::Routine LuAvatar::PlayAnimation(std::string address) {
  StartCoroutine(Impl().PlayAnimation(std::move(address)));
  // The caller gets a routine that ends at once, so its end says nothing about when the animation
  // ends.
  return NoBegin();
}

engine::Routine LuAvatar::PlayConver() {
  StartCoroutine(Impl().PlayConver());
  return NoBegin();
}

// The colour setters all end in these vector forms: text becomes a 32-bit number, and the number
// becomes a vector. Which byte feeds which channel is decided by GameUtils::ParseColor.
void LuAvatar::SetSkinColor(const glm::vec4& color) { Impl().SetSkinColor(color); }
void LuAvatar::SetEyeColor(const glm::vec4& color) { Impl().SetEyeColor(color); }
void LuAvatar::SetHairColor(const glm::vec4& color) { Impl().SetHairColor(color); }

void LuAvatar::SetSkinColor(uint32_t color) {
  // The log shows the number in decimal: the text "FF8040" appears here as 16744512.
  engine::Log::Info("SetSkinColor " + std::to_string(color));
  SetSkinColor(GameUtils::ParseColor(color));
}
void LuAvatar::SetEyeColor(uint32_t color) {
  engine::Log::Info("SetEyeColor " + std::to_string(color));
  SetEyeColor(GameUtils::ParseColor(color));
}
void LuAvatar::SetHairColor(uint32_t color) {
  engine::Log::Info("SetHairColor " + std::to_string(color));
  SetHairColor(GameUtils::ParseColor(color));
}

// Text that does not parse throws before the setter is reached, so the colour is left as it was.
void LuAvatar::SetSkinColor(const std::string& text) { SetSkinColor(ParseHexColor(text)); }
void LuAvatar::SetEyeColor(const std::string& text) { SetEyeColor(ParseHexColor(text)); }
void LuAvatar::SetHairColor(const std::string& text) { SetHairColor(ParseHexColor(text)); }

// Takes one to eight hexadecimal digits in either case, with or without a 0x or 0X prefix. "0x1F"
// gives 31; an empty text, "0x" alone and "#FF0000" throw std::invalid_argument.
uint32_t LuAvatar::ParseHexColor(const std::string& text) {
  std::string_view digits(text);
  // from_chars does not know the prefix in base 16: it would read the 0, stop at the x and fail
  // the end test below.
  if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
  uint32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars succeeds on the leading part it can read, so the end test is what refuses "12G4"
  // instead of returning 0x12. The length limit also refuses "000000001", although its value would
  // fit.
  if (digits.empty() || digits.size() > 8 || error != std::errc() || end != digits.data() + digits.size()) {
    throw std::invalid_argument("'" + text + "' is not a hexadecimal 32-bit colour");
  }
  return value;
}

void LuAvatar::SetHeight(float value) { Impl().SetHeight(value); }

// Unlike the colour setters, this drops unusable text without an exception; height keeps its value
// and only the log line remains.
void LuAvatar::SetHeight(const std::string& text) {
  engine::Log::Info("SetHeight " + text);
  float value = 0;
  // from_chars ignores the locale and takes no leading space or plus sign, so "1.75" is read,
  // while "+1.75" and "1,75" are dropped. It does accept "inf" and "nan", hence the isfinite test.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A height that is not a finite number would leave the body unplaceable.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return;
  // Stored before the call, so the field already holds the new height while the implementation
  // runs, and keeps it if the call throws.
  height = value;
  SetHeight(value);
}

void LuAvatar::SetFaceMakeupColor(const std::string& json) { Impl().SetFaceMakeupColor(json); }
void LuAvatar::MarkCustomizeDirtyFlag() { Impl().MarkCustomizeDirtyFlag(); }
bool LuAvatar::IsHighHeel() { return Impl().IsHighHeel(); }
// Pointer events do not pass through Guarded, so an exception from Impl() or the implementation
// goes on to the caller.
void LuAvatar::OnPress(const engine::input::PointerEvent& event) { Impl().OnPress(event); }
void LuAvatar::OnTap(const engine::input::PointerEvent& event) { Impl().OnTap(event); }

}  // namespace Lumo

namespace {
using Lumo::LuAvatar;
}

// Content refers to members by these strings, so each must stay spelled exactly as it is,
// eyeForawardIndex included; a C++ member can be renamed if its pointer here follows. The two
// enumeration fields depend on their name tables keeping the enumerators' order: "Host1" stands at
// index 3 because Host1 is 3.
TREVIK_REGISTER_COMPONENT(
    LuAvatar, "Lumo.LuAvatar",
    .Field("ImplementationTypeName", &LuAvatar::ImplementationTypeName)
    .Field("BodyHeight", &LuAvatar::BodyHeight)
    .Field("WearableItemRoot", &LuAvatar::WearableItemRoot)
    .Field("BoneRoot", &LuAvatar::BoneRoot)
    .With(Lumo::fields::Enum("Gender", &LuAvatar::Gender, Lumo::kGenderNames))
    .Field("headRenderer", &LuAvatar::headRenderer)
    .Field("bodyRenderer", &LuAvatar::bodyRenderer)
    .Field("ovalRenderer", &LuAvatar::ovalRenderer)
    .Field("faceDefaultTexture", &LuAvatar::faceDefaultTexture)
    .Field("FaceMakeupMaterial", &LuAvatar::FaceMakeupMaterial)
    .Field("leftEye", &LuAvatar::leftEye)
    .Field("rightEye", &LuAvatar::rightEye)
    .Field("leftHandBone", &LuAvatar::leftHandBone)
    .Field("rightHandBone", &LuAvatar::rightHandBone)
    .Field("expressionStartIndex", &LuAvatar::expressionStartIndex)
    .Field("expressionCount", &LuAvatar::expressionCount)
    .Field("BoneHead", &LuAvatar::BoneHead)
    .Field("eyeShrinkIndex", &LuAvatar::eyeShrinkIndex)
    .Field("eyeWideIndex", &LuAvatar::eyeWideIndex)
    .Field("eyeUpIndex", &LuAvatar::eyeUpIndex)
    .Field("eyeDownIndex", &LuAvatar::eyeDownIndex)
    .Field("eyeInIndex", &LuAvatar::eyeInIndex)
    .Field("eyeOutIndex", &LuAvatar::eyeOutIndex)
    .Field("eyeForawardIndex", &LuAvatar::eyeForawardIndex)
    .Field("eyeBackwardIndex", &LuAvatar::eyeBackwardIndex)
    .Field("LeftEyeUpPosition", &LuAvatar::LeftEyeUpPosition)
    .Field("LeftEyeDownPosition", &LuAvatar::LeftEyeDownPosition)
    .Field("LeftEyeLeftPosition", &LuAvatar::LeftEyeLeftPosition)
    .Field("LeftEyeRightPosition", &LuAvatar::LeftEyeRightPosition)
    .Field("LeftEyeForwardPosition", &LuAvatar::LeftEyeForwardPosition)
    .Field("LeftEyeBackwordPosition", &LuAvatar::LeftEyeBackwordPosition)
    .Field("eyeScaleMin", &LuAvatar::eyeScaleMin)
    .Field("eyeScaleMax", &LuAvatar::eyeScaleMax)
    .Field("CustomizeBlendShapeStartIndex", &LuAvatar::CustomizeBlendShapeStartIndex)
    .Field("height", &LuAvatar::height)
    .Field("handScale", &LuAvatar::handScale)
    .With(Lumo::fields::Enum("customizationSource", &LuAvatar::customizationSource,
                             Lumo::kCustomizationSourceNames))
    .Field("FaceMakeupDebug", &LuAvatar::FaceMakeupDebug)
    .Field("PreviewMode", &LuAvatar::PreviewMode)
    .Field("InvisibleMaterial", &LuAvatar::InvisibleMaterial)
    .Field("HighHeelOffset", &LuAvatar::HighHeelOffset)
    .Field("Colliders", &LuAvatar::Colliders)
    .Field("BodyMaterial", &LuAvatar::BodyMaterial)
    .Field("OvalCustomizeBlendShapeStartIndex", &LuAvatar::OvalCustomizeBlendShapeStartIndex)
    .Field("OvalBSIndices", &LuAvatar::OvalBSIndices)
    .Field("OvalFaceCustomizationIndices", &LuAvatar::OvalFaceCustomizationIndices)
    .Field("HeadScale", &LuAvatar::HeadScale)
    .Field("FaceMaterialIndex", &LuAvatar::FaceMaterialIndex)
    .Field("EyelashMaterialIndex", &LuAvatar::EyelashMaterialIndex)
    .Field("BodyMaskIndices", &LuAvatar::BodyMaskIndices)
    .Field("ExpressionFactors", &LuAvatar::ExpressionFactors)
    .Field("IsLiving", &LuAvatar::IsLiving)
    .Field("EyeRotationOffset", &LuAvatar::EyeRotationOffset)
    .Field("HeadRotationScale", &LuAvatar::HeadRotationScale));
