/*
 * Turns a face scan into up to three dressed avatar records with preview pictures for the host. At
 * Wake the preset assets are parsed into records, and both preview cameras get one shared render
 * texture. A host message starts a routine that checks and measures the scan, ranks the presets by
 * distance and takes the three nearest. Each result is then made the user's data for a while,
 * rebuilt by the face editor, rendered, saved as PNG and handed over. One run at a time is
 * allowed, because runs share the stored presets, the texture and the user's data slot, which must
 * be restored at the end.
 */
#include "avatar/generator/AvatarGenerator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "avatar/component/ImplementationSupport.h"
#include "avatar/component/LuAvatar.h"
#include "avatar/makeup/FacePresetConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/host/HostExport.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Unhandled.h"
#include "engine/text/Format.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using engine::Log;
using engine::text::Format;
using Data = Norbrix::AvatarCustomizationData;

//                       name                       negative positive  measurement                          lo     hi
constexpr FaceAttribute kAttributes[] = {
    {"NoseWingWide", {40, 39}, "noseWidth / faceWidth", 0.2f, 0.4f},
    {"NoseTipVerticalPosition", {41, 42}, "noseTipYOffset / noseHeight", -0.05f, 0.15f},
    {"FaceWidth", {16, 17}, "faceWidth / foreheadWidth", 0.8f, 1.05f},
    {"JawHeight", {20, 21}, "jawHeight / noseHeight", 0.45f, 0.85f},
    {"UpperLipHeight", {27, 22}, "upperLipHeight / noseHeight", 0.05f, 0.18f},
    {"LowerLipHeight", {28, 24}, "lowerLipHeight / noseHeight", 0.1f, 0.28f},
    {"MouthWidth", {30, 29}, "mouthWidth / faceWidth", 0.3f, 0.5f},
    {"MouthVerticalPosition", {38, 37}, "mouthYPercent", 0.26f, 0.46f},
    {"NoseVerticalPosition", {45, 43}, "noseYPercent", 0.46f, 0.86f},
    {"JawWidth", {19, 18}, "jawWidth / foreheadWidth", 0.2f, 0.4f},
    {"EyeDistanceLeft", {57, 55}, "eyeDistance / foreheadWidth", 0.35f, 0.55f},
    {"EyeDistanceRight", {58, 56}, "eyeDistance / foreheadWidth", 0.35f, 0.55f},
    {"EyeHeightLeft", {59, 61}, "averageEyeHeight / averageEyeWidth", 0.18f, 0.3f},
    {"EyeHeightRight", {60, 62}, "averageEyeHeight / averageEyeWidth", 0.18f, 0.3f},
    {"EyeWidthLeft", {49, 47}, "averageEyeWidth / foreheadWidth", 0.15f, 0.25f},
    {"EyeWidthRight", {50, 48}, "averageEyeWidth / foreheadWidth", 0.15f, 0.25f},
};

// Indexed by the scan's hair_girl_length_t, so the order carries meaning: length 1 gives
// female_hair_0004. A value of 5 or more falls outside the table, and Dress then draws a random
// key.
constexpr std::array<const char*, 5> kFemaleHair = {"female_hair_0001", "female_hair_0004", "female_hair_0005",
                                                    "female_hair_0003", "female_hair_0002"};
// Indexed by hair_boy_type_t. Repeated keys are intended entries, since several types share one
// hair: types 8 to 12 all give male_hair_0005, and type 0 gives hair_empty. Removing a duplicate
// would shift every later type.
constexpr std::array<const char*, 13> kMaleHair = {
    "hair_empty",      "male_hair_0004", "male_hair_0004", "male_hair_0001", "male_hair_0001",
    "male_hair_0002",  "male_hair_0003", "male_hair_0003", "male_hair_0005", "male_hair_0005",
    "male_hair_0005",  "male_hair_0005", "male_hair_0005"};

constexpr uint32_t kHairColor = 0xFF2B2B2B;
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;  // 100 ns ticks from 0001-01-01 to 1970-01-01

// What the scan's keypoints measure, in the order they are logged.
struct ScanMeasurements {
  float faceWidth, foreheadWidth, noseWidth, noseHeight, eyeDistance;
  float leftEyeWidth, rightEyeWidth, averageEyeWidth, leftEyeHeight, rightEyeHeight, averageEyeHeight;
  float mouthWidth, upperLipHeight, lowerLipHeight, jawHeight, jawWidth;
  // The values ending in Y are positions and noseTipYOffset is a signed difference, unlike the
  // absolute widths and heights above. The two percents are fractions of the way from chin to
  // forehead: 0 at the chin, 1 at the forehead.
  float noseWingY, noseTipYOffset, chinY, foreheadY, mouthYPercent, noseYPercent;
};

// Reads keypoints up to index 105 without a bounds check, so the scan must already be known to
// hold 106 of them; CheckScan tests the count before it calls this.
ScanMeasurements Measure(const Norbrix::HumanFaceInfo& scan) {
  const auto& points = scan.facepoints();
  auto x = [&](int i) { return points[i].x(); };
  auto y = [&](int i) { return points[i].y(); };
  ScanMeasurements m{};
  // Widths and heights are absolute differences, so a mirrored scan or a flipped axis measures the
  // same.
  m.faceWidth = std::fabs(x(27) - x(6));
  m.foreheadWidth = std::fabs(x(0) - x(32));
  m.noseWidth = std::fabs(x(83) - x(82));
  m.noseHeight = std::fabs(y(43) - y(49));
  m.eyeDistance = std::fabs(x(104) - x(105));
  m.leftEyeWidth = std::fabs(x(55) - x(52));
  m.rightEyeWidth = std::fabs(x(58) - x(61));
  m.averageEyeWidth = (m.leftEyeWidth + m.rightEyeWidth) / 2;
  m.leftEyeHeight = std::fabs(y(72) - y(73));
  m.rightEyeHeight = std::fabs(y(75) - y(76));
  m.averageEyeHeight = (m.leftEyeHeight + m.rightEyeHeight) / 2;
  m.mouthWidth = std::fabs(x(84) - x(90));
  m.upperLipHeight = std::fabs(y(98) - y(87));
  m.lowerLipHeight = std::fabs(y(102) - y(93));
  m.jawHeight = std::fabs(y(16) - y(93));
  m.jawWidth = std::fabs(x(13) - x(19));
  m.noseWingY = (y(82) + y(83)) / 2;
  // Kept signed on purpose: the attribute's range, -0.05 to 0.15, reaches below zero, so fabs here
  // would fold the two directions of the tip together.
  m.noseTipYOffset = y(46) - m.noseWingY;
  m.chinY = y(16);
  m.foreheadY = (y(0) + y(32)) / 2;
  // Numerator and denominator change sign together, so the direction of the y axis does not
  // matter. With the chin at 100, the forehead at 300 and the mouth corners at 172 this is 72 /
  // 200 = 0.36; with the axis flipped it is -72 / -200, again 0.36.
  m.mouthYPercent = ((y(84) + y(90)) / 2 - m.chinY) / (m.foreheadY - m.chinY);
  m.noseYPercent = (m.noseWingY - m.chinY) / (m.foreheadY - m.chinY);
  return m;
}

// A value of the list drawn at random; std::out_of_range for an empty list.
const std::string& RandomOf(const std::vector<std::string>& list, const char* what) {
  if (list.empty()) throw std::out_of_range(std::string("AvatarGenerator: the ") + what + " hair list is empty");
  // Range's upper bound has to be exclusive for this index to stay inside the list. The result
  // refers into the list itself and lasts only as long as the list is unchanged.
  return list[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(list.size())))];
}

// The beard of a moustache record (a value of 1 or more is present); none without one.
std::optional<std::string> BeardOf(const Norbrix::STFaceMustacheInfo& moustache) {
  const bool m = moustache.mustache_middle_t() >= 1;
  const bool b = moustache.mustache_bottom_t() >= 1;
  const bool s = moustache.mustache_side_t() >= 1;
  // The tests run from specific to general. Middle alone, middle with side, and all three have
  // their own keys; whatever else is present, such as bottom alone or middle with bottom, falls
  // through to beard_0004.
  if (m && !b && !s) return "beard_0005";
  if (m && !b && s) return "beard_0002";
  if (m && b && s) return "beard_0003";
  if (m || b || s) return "beard_0004";
  return std::nullopt;
}

// The user's own data, put back however the run ends: at its last line, on an error, or when
// its routine is stopped or destroyed with its object or scene. It is the data itself, not a
// copy of it as it was: what a routine begun for it writes into it while the run shows its
// results (a use whose item was still loading) is there when it comes back. A run that found no
// data (it began before the user's data was loaded) leaves none: no result stays as the user's
// own.
class KeptUserData {
 public:
  // Takes a share in the current record, so it stays alive while the run points the user's data
  // slot at other records.
  KeptUserData() : own_(NativeBridge::UserCustomizationData()) {}
  ~KeptUserData() {
    // An exception that left a destructor would end the program, so a failed restore is logged
    // here, or dropped if it is not a std::exception.
    try {
      Restore();
    } catch (const std::exception& e) {
      Log::Error(std::string("GenerateAvatarWithFaceInfo: the user's data could not be put back: ") + e.what());
    } catch (...) {
    }
  }
  KeptUserData(const KeptUserData&) = delete;
  KeptUserData& operator=(const KeptUserData&) = delete;
  void Restore() {
    if (restored_) return;
    // Set before the work, so that a restore that throws half-way is not tried a second time by
    // the destructor.
    restored_ = true;
    std::shared_ptr<Data> own = std::move(own_);
    Log::Info(Format("reset UserCustomizationData to {0}", own ? Norbrix::ToText(*own) : std::string("none")));
    // The slot is filled before the notice goes out, so listeners that read it find the user's
    // record and not the last result.
    NativeBridge::UserCustomizationData() = std::move(own);
    NativeBridge::NotifyCustomizationDataUpdate();
  }

 private:
  // Null both when the user had no data and after Restore has moved it out; restored_ tells the
  // two apart.
  std::shared_ptr<Data> own_;
  bool restored_ = false;
};

// A copy of a result's bytes in a C-allocated buffer the host can read, freed when it goes.
class HostBuffer {
 public:
  explicit HostBuffer(const Norbrix::Bytes& bytes) : size_(static_cast<int>(bytes.size())) {
    data_ = static_cast<unsigned char*>(engine::HostAlloc(bytes.size()));
    if (!data_) throw std::bad_alloc();
    // The source pointer of an empty vector may be null, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
  }
  ~HostBuffer() { engine::HostFree(data_); }
  // Copying is ruled out because two owners would free the same buffer twice.
  HostBuffer(const HostBuffer&) = delete;
  HostBuffer& operator=(const HostBuffer&) = delete;
  const unsigned char* data() const { return data_; }
  int size() const { return size_; }

 private:
  unsigned char* data_ = nullptr;
  int size_ = 0;
};

void ReadPresets(const std::vector<std::shared_ptr<const AvatarDataAsset>>& assets,
                 OrderedMap<std::string, std::shared_ptr<Data>>& presets, const char* gender) {
  // Starts from an empty map, so reading again does not collide with names from an earlier read.
  // An empty entry is only logged and skipped, while a wrong asset kind or a repeated name throws
  // and so fails the whole creation.
  presets = {};
  for (const auto& asset : assets) {
    if (!asset) {
      Log::Error(std::string("AvatarGenerator: a ") + gender + " preset entry names no asset");
      continue;
    }
    auto preset = std::dynamic_pointer_cast<const FacePresetConfig>(asset);
    if (!preset) throw DataAssetError("the " + std::string(gender) + " preset '" + asset->name + "' is a " + asset->kind);
    // Parsing gives each preset a record of its own, which Dress may change freely while the asset
    // stays const.
    auto data = std::make_shared<Data>(Norbrix::Parse<Data>(preset->CustomizationData));
    if (!presets.Add(preset->name, std::move(data))) {
      throw DataAssetError("two " + std::string(gender) + " presets are named '" + preset->name + "'");
    }
  }
}

// Empty entries are skipped without a log line, so the list can be shorter than the scene field.
// The names serve as hair item keys in Dress.
std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<const AvatarDataAsset>>& assets) {
  std::vector<std::string> names;
  for (const auto& asset : assets) {
    if (asset) names.push_back(asset->name);
  }
  return names;
}

}  // namespace

// ---- the shell ------------------------------------------------------------------------------

AvatarGenerator::AvatarGenerator() {
  ImplementationTypeName = "LuAvatarHotfix.AvatarGeneratorImplementation";
  // The message goes through StartGeneration, which checks for an implementation before the
  // routine is started.
  RegisterMessage("GenerateAvatarWithFaceInfo", [this](const std::string& json) { StartGeneration(json); });
}

void AvatarGenerator::Wake() {
  try {
    Shell::Wake();
  } catch (const std::exception& e) {
    Log::Error(std::string("AvatarGenerator: the generator could not be created: ") + e.what());
    // Dropping the implementation keeps partly read preset lists out of use; StartGeneration then
    // finds none and logs that.
    implementation.reset();
  }
}

std::shared_ptr<IAvatarGenerator> AvatarGenerator::CreateImplementation() {
  // The implementation has to be owned by a shared_ptr, because its GenerateAvatarWithFaceInfo
  // calls shared_from_this.
  return std::make_shared<AvatarGeneratorImplementation>(this);
}

void AvatarGenerator::StartGeneration(const std::string& json) {
  if (!implementation) {
    Log::Error("GenerateAvatarWithFaceInfo: the avatar generator has no implementation");
    return;
  }
  // The text is copied into the routine's by-value parameter, so the message's string need not
  // outlive this call.
  StartCoroutine(GenerateAvatarWithFaceInfo(json));
}

AvatarGenerator::WaitForAvatarGenerate::WaitForAvatarGenerate(std::weak_ptr<const Norbrix::AvatarCustomizationData> result)
    : result_(std::move(result)) {
  if (FaceCustomizeManager* editor = FaceCustomizeManager::Instance()) {
    subscription_ = editor->OnAvatarUpdate.Connect([this, editor] {
      const auto& rebuilt = editor->RebuiltFor;
      // Compares ownership, not addresses: two pointers belong to the same record when neither
      // orders before the other. This works without locking and still holds for a record that has
      // expired, whose address might have been reused.
      if (rebuilt.owner_before(result_) || result_.owner_before(rebuilt)) return;  // another rebuild's notice
      waiting = false;
      subscription_.Disconnect();
    });
  }
}

// ---- the implementation -----------------------------------------------------------------------

AvatarGeneratorImplementation::AvatarGeneratorImplementation(AvatarGenerator* shell) : host(shell) {}

std::span<const FaceAttribute> AvatarGeneratorImplementation::Attributes() { return kAttributes; }

void AvatarGeneratorImplementation::Wake() {
  if (!host) return;
  AvatarGenerator& shell = *host;
  // What can fail comes first, so that a failed creation leaves the cameras as they were.
  ReadPresets(shell.FemalePresets, FemalePresets, "female");
  ReadPresets(shell.MalePresets, MalePresets, "male");
  maleHairs = NamesOf(shell.MaleHairs);
  femaleHairs = NamesOf(shell.FemaleHairs);
  // Cleared first so that a second Wake does not list the pairs twice. These pairs are the keys of
  // the preset attributes and come from the same table as the scan's, which is what lets the
  // distance function find each key in both maps.
  BlendShapePairs.clear();
  for (const FaceAttribute& attribute : kAttributes) BlendShapePairs.push_back(attribute.pair);

  // Both cameras draw into this one texture. That works because Generate renders a single camera
  // and reads the pixels back before it goes on to the next result.
  engine::RenderTextureDescriptor descriptor(1024, 1024, engine::RenderTextureFormat::ARGB32, 24);
  descriptor.sRGB = true;
  FaceRenderTexture = std::make_unique<engine::RenderTexture>(descriptor);
  // The cameras hold a plain pointer to a texture owned here, so Destroy has to detach them before
  // it releases it.
  for (engine::Camera* camera : {shell.FemaleCamera.get(), shell.MaleCamera.get()}) {
    if (camera) camera->targetTexture = FaceRenderTexture.get();
  }
}

void AvatarGeneratorImplementation::Destroy() {
  // Makes a second call, or a call after a Wake that failed early, do nothing.
  if (!FaceRenderTexture) return;
  if (host) {
    for (engine::Camera* camera : {host->FemaleCamera.get(), host->MaleCamera.get()}) {
      // Only a camera that still points at this texture is detached; a target that was set
      // elsewhere stays. A generation still waiting then finds a null target and stops with an
      // error instead of drawing into a released texture.
      if (camera && camera->targetTexture == FaceRenderTexture.get()) camera->targetTexture = nullptr;
    }
  }
  FaceRenderTexture->Release();
  FaceRenderTexture.reset();
}

// ---- measuring and comparing ---------------------------------------------------------------------

float AvatarGeneratorImplementation::Normalize(float value, float min, float max) {
  // Maps min..max linearly onto -100..100 and holds values outside at the ends. For noseWidth /
  // faceWidth with range 0.2 to 0.4, a ratio of 0.25 gives t = 0.25 and so -50; 0.3 gives 0; 0.5
  // is clamped to 100. Equal limits give -100 and avoid a division by zero.
  float t = 0;
  if (min != max) t = std::clamp((value - min) / (max - min), 0.0f, 1.0f);
  return (2 * t - 1) * 100;
}

void AvatarGeneratorImplementation::CheckScan(const Norbrix::HumanFaceInfo& scan) {
  // Has to come before Measure, which indexes the points directly. Keypoints beyond the 106th are
  // accepted and ignored.
  if (scan.facepoints_size() < kFaceKeypoints) {
    throw std::invalid_argument(Format("the face scan has {0} keypoints, {1} needed", scan.facepoints_size(), kFaceKeypoints));
  }
  for (int i = 0; i < kFaceKeypoints; ++i) {
    const auto& p = scan.facepoints(i);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
      throw std::invalid_argument(Format("the face scan's keypoint {0} is not a finite point", i));
    }
  }
  const ScanMeasurements m = Measure(scan);
  // These are the denominators used in Measure and in the ratios of
  // GetFaceAttributesByHumanFaceInfo. Other measurements may be 0, and averageEyeWidth is 0 only
  // if both eyes have no width. A new ratio with another denominator needs an entry here.
  const std::pair<const char*, float> divisors[] = {{"faceWidth", m.faceWidth},
                                                    {"foreheadWidth", m.foreheadWidth},
                                                    {"noseHeight", m.noseHeight},
                                                    {"averageEyeWidth", m.averageEyeWidth},
                                                    {"foreheadY - chinY", m.foreheadY - m.chinY}};
  for (const auto& [name, value] : divisors) {
    // The finite test is repeated because subtracting two finite but huge coordinates can overflow
    // to infinity.
    if (value == 0 || !std::isfinite(value)) throw std::invalid_argument(std::string("the face scan's ") + name + " is 0");
  }
}

FaceAttributes AvatarGeneratorImplementation::GetFaceAttributesByHumanFaceInfo(const Norbrix::HumanFaceInfo& scan) const {
  CheckScan(scan);
  const ScanMeasurements m = Measure(scan);
  const std::pair<const char*, float> measurements[] = {
      {"faceWidth", m.faceWidth},
      {"foreheadWidth", m.foreheadWidth},
      {"noseWidth", m.noseWidth},
      {"noseHeight", m.noseHeight},
      {"eyeDistance", m.eyeDistance},
      {"leftEyeWidth", m.leftEyeWidth},
      {"rightEyeWidth", m.rightEyeWidth},
      {"averageEyeWidth", m.averageEyeWidth},
      {"leftEyeHeight", m.leftEyeHeight},
      {"rightEyeHeight", m.rightEyeHeight},
      {"averageEyeHeight", m.averageEyeHeight},
      {"mouthWidth", m.mouthWidth},
      {"upperLipHeight", m.upperLipHeight},
      {"lowerLipHeight", m.lowerLipHeight},
      {"jawHeight", m.jawHeight},
      {"jawWidth", m.jawWidth},
      {"noseWingY", m.noseWingY},
      {"noiseTipYOffset", m.noseTipYOffset},
      {"chinY", m.chinY},
      {"foreheadY", m.foreheadY},
      {"mouthYPercent", m.mouthYPercent},
      {"noseYPercent", m.noseYPercent},
  };
  for (const auto& [name, value] : measurements) Log::Info(Format("{0} = {1}", name, value));

  // The ratios in the attributes' order; a ratio two attributes share is logged once.
  const float ratios[] = {m.noseWidth / m.faceWidth,
                          m.noseTipYOffset / m.noseHeight,
                          m.faceWidth / m.foreheadWidth,
                          m.jawHeight / m.noseHeight,
                          m.upperLipHeight / m.noseHeight,
                          m.lowerLipHeight / m.noseHeight,
                          m.mouthWidth / m.faceWidth,
                          m.mouthYPercent,
                          m.noseYPercent,
                          m.jawWidth / m.foreheadWidth,
                          m.eyeDistance / m.foreheadWidth,
                          m.eyeDistance / m.foreheadWidth,
                          m.averageEyeHeight / m.averageEyeWidth,
                          m.averageEyeHeight / m.averageEyeWidth,
                          m.averageEyeWidth / m.foreheadWidth,
                          m.averageEyeWidth / m.foreheadWidth};
  // Checks the count only. The order has to be kept by hand: ratios[i] is scaled with the range of
  // kAttributes[i], so two swapped entries would compile and give wrong attributes.
  static_assert(std::size(ratios) == std::size(kAttributes));
  FaceAttributes attributes;
  const char* logged = "";
  for (size_t i = 0; i < std::size(kAttributes); ++i) {
    const FaceAttribute& a = kAttributes[i];
    // mouthYPercent and noseYPercent were logged with the measurements.
    const bool isMeasurement = std::strchr(a.measurement, '/') == nullptr;
    // Comparing with the last logged text alone is enough because attributes that share a ratio
    // stand next to each other in kAttributes. Moving them apart would log the ratio twice.
    if (!isMeasurement && std::strcmp(a.measurement, logged) != 0) {
      // The nose tip's lines keep the spelling that log readers search for.
      const bool noseTip = std::strcmp(a.name, "NoseTipVerticalPosition") == 0;
      const std::string name = noseTip ? "noiseTipYOffset / noseHeight" : a.measurement;
      Log::Info(Format("{0} = {1}", name, ratios[i]));
      logged = a.measurement;
    }
    // Left and right attributes of an eye receive the same value, since their ratios use the eye
    // distance or the average of both eyes.
    attributes.Set(a.pair, Normalize(ratios[i], a.lo, a.hi));
  }
  return attributes;
}

FaceAttributes AvatarGeneratorImplementation::GetFaceAttributesByAvatarCustomizationData(const Data& data) const {
  FaceAttributes attributes;
  // Folds the two one-sided face values of each pair into one signed number comparable with the
  // scan's: positive 30 and negative 0 give 30, positive 0 and negative 45 give -45. The highest
  // index in the table is 62, hence the 63 values needed.
  for (const BlendShapePair& pair : BlendShapePairs) {
    const float* positive = Norbrix::At(data.facecustomization(), pair.BlendShapePositiveIndex);
    const float* negative = Norbrix::At(data.facecustomization(), pair.BlendShapeNegativeIndex);
    if (!positive || !negative) {
      throw std::out_of_range(Format("the preset has {0} face values, 63 needed", data.facecustomization_size()));
    }
    attributes.Set(pair, *positive - *negative);
  }
  return attributes;
}

float AvatarGeneratorImplementation::GetDiffenceBetweenFaceAttributes(const FaceAttributes& a, const FaceAttributes& b) {
  // A plain sum of absolute differences with equal weight for each attribute. For two pairs with
  // values 50 and -10 against 20 and 5 it is 30 + 15 = 45. Pairs found only in b are not counted.
  float sum = 0;
  for (const auto& [pair, value] : a) {
    const float* other = b.Find(pair);
    if (!other) throw std::out_of_range("Key does not exist!");
    sum += std::fabs(value - *other);
  }
  return sum;
}

uint32_t AvatarGeneratorImplementation::SkinColor(int k) {
  // Clamping comes first, so 0 or a negative k uses entry 1 and anything above 6 uses the default
  // branch, which is k = 6.
  switch (std::clamp(k, 1, 6)) {
    case 1: return 0xFFFAD4C3;
    case 2:
    case 4: return 0xFFF3D3BE;
    case 3:
    case 5: return 0xFFECD1B9;
    default: return 0xFFC0B5AC;
  }
}

// ---- choosing and dressing presets -------------------------------------------------------------

void AvatarGeneratorImplementation::Dress(Data& preset, const Norbrix::HumanFaceInfo& scan) const {
  // The record is a stored preset that may have been dressed in an earlier run, so what that run
  // put on is removed first. The face values are left alone, and so the distance to the scan does
  // not depend on dressing.
  preset.mutable_wearableitems()->clear();
  preset.mutable_sceneitems()->clear();
  preset.mutable_facemakup()->clear();
  preset.set_height(1);
  preset.set_haircolor(kHairColor);
  preset.set_eyecolor(0);

  auto& wearables = *preset.mutable_wearableitems();
  // The user's clothes are carried over only to a preset of the same gender. They go in before the
  // scan's items, so hair and glasses chosen below replace the user's under the same type.
  if (auto user = NativeBridge::UserCustomizationData(); user && user->gender() == preset.gender()) {
    for (const auto& [type, item] : user->wearableitems()) wearables[type] = item;
  }
  auto wear = [&wearables](Norbrix::WearableType type, const std::string& key) {
    Norbrix::WearableInfo item;
    item.set_key(key);
    wearables[static_cast<int32_t>(type)] = std::move(item);
  };

  // Two separate tests, because a scan may state neither gender. Such a scan gets no hair here and
  // no skin offset, while GetAvatarCustomizationDatas draws its presets from MalePresets.
  const bool male = scan.gender() == Norbrix::Gender::Male;
  const bool female = scan.gender() == Norbrix::Gender::Female;
  if (male) {
    const int type = scan.stboyhairinfo().hair_boy_type_t();
    // The presence test is needed because type 0 is itself a valid entry and cannot stand for a
    // missing record. Without a record, or with a type outside the table, a random key from the
    // scene's hair list is used, and an empty list throws.
    const bool known = scan.has_stboyhairinfo() && type >= 0 && type < static_cast<int>(kMaleHair.size());
    wear(norbrix::Hair, known ? std::string(kMaleHair[static_cast<size_t>(type)]) : RandomOf(maleHairs, "male"));
  } else if (female) {
    const int length = scan.stgirlhairinfo().hair_girl_length_t();
    const bool known = scan.has_stgirlhairinfo() && length >= 0 && length < static_cast<int>(kFemaleHair.size());
    wear(norbrix::Hair, known ? std::string(kFemaleHair[static_cast<size_t>(length)]) : RandomOf(femaleHairs, "female"));
  }

  if (male && scan.has_stfacemustacheinfo()) {
    if (auto beard = BeardOf(scan.stfacemustacheinfo())) {
      Norbrix::FaceMakeupInfo makeup;
      makeup.set_key(*beard);
      (*preset.mutable_facemakup())[static_cast<int32_t>(norbrix::Beard)] = std::move(makeup);
    }
  }

  // Without a glasses record the draw gives 0, 1 or 2. Any value other than 1 or 2 adds nothing,
  // so glasses carried over from the user's own clothes stay on.
  const int glasses = scan.has_stfaceglassesinfo() ? scan.stfaceglassesinfo().glass_type_t() : engine::Random::Shared().Range(0, 3);
  if (glasses == 2) wear(norbrix::Glasses, "female_glasses_0004");
  if (glasses == 1) wear(norbrix::Glasses, "female_glasses_0002");

  // k from the scan can fall outside 1..6; SkinColor takes the nearest table entry then.
  const int skin = scan.has_stskininfo() ? scan.stskininfo().skin_color_type() / 2 + (male ? 3 : 0)
                                         : engine::Random::Shared().Range(1, 7);
  // The scan's colour type is halved as an integer, and men are moved up by 3. A male type 5 gives
  // 2 + 3 = 5, so 0xFFECD1B9; a female type 5 gives 2, so 0xFFF3D3BE; a female type 0 gives 0,
  // which is taken as 1.
  preset.set_skincolor(SkinColor(skin));
}

std::vector<std::shared_ptr<Data>> AvatarGeneratorImplementation::GetAvatarCustomizationDatas(
    const Norbrix::HumanFaceInfo& scan) {
  if (FaceCustomizeManagerImplementation* editor = FaceCustomizeManagerImplementation::Instance()) {
    // Turns the avatar on show back to no rotation, since glm's quaternion constructor takes w
    // first. This happens before the scan is checked, so it takes effect even for a scan that is
    // then rejected.
    if (LuAvatar* shown = editor->CurrentAvatarInstance.get()) shown->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  const FaceAttributes scanned = GetFaceAttributesByHumanFaceInfo(scan);
  auto& presets = scan.gender() != Norbrix::Gender::Female ? MalePresets : FemalePresets;
  // Tested before any preset is dressed. The code below relies on it: resize(3) must only shorten
  // the list, and three names are read from it. Skipped empty asset entries do not count towards
  // the three.
  if (presets.size() < 3) throw std::length_error(Format("AvatarGenerator: {0} presets of the gender, 3 needed", presets.size()));

  struct Candidate {
    // Points at the key inside the preset map, which is not changed while the candidates exist.
    const std::string* name;
    std::shared_ptr<Data> data;
    float distance;
  };
  std::vector<Candidate> candidates;
  for (auto& [name, data] : presets) {
    // Every preset of the gender is dressed, not just the three that are chosen, so random hair,
    // glasses or skin are drawn separately for each one.
    Dress(*data, scan);
    const float distance = GetDiffenceBetweenFaceAttributes(scanned, GetFaceAttributesByAvatarCustomizationData(*data));
    // A preset with face values that are not numbers sorts last.
    candidates.push_back({&name, data, std::isnan(distance) ? std::numeric_limits<float>::infinity() : distance});
  }
  // Stable, so presets at equal distance keep their order in the map. The comparison needs a
  // consistent order, which a NaN distance would break; that is why it was turned into infinity
  // above.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  candidates.resize(3);
  Log::Info("GetAvatarCustomizationDatas selected " + *candidates[0].name + " " + *candidates[1].name + " " +
            *candidates[2].name);
  std::vector<std::shared_ptr<Data>> chosen;
  for (auto& c : candidates) chosen.push_back(std::move(c.data));
  return chosen;
}

// ---- the generation routine ---------------------------------------------------------------------

std::string AvatarGeneratorImplementation::PreviewPath() {
  const std::string& folder = engine::Settings::application().temporaryCachePath;
  // An empty folder would otherwise give a path at the root of the file system.
  if (folder.empty()) throw std::runtime_error("AvatarGenerator: there is no temporary cache folder");
  using namespace std::chrono;
  const int64_t now =
      duration_cast<nanoseconds>(engine::Time::UtcNow().time_since_epoch()).count() / 100 + kTicksAtUnixEpoch;
  // A clock that has not moved on since the last picture must not overwrite the file the host
  // was handed.
  lastPreviewTicks_ = std::max(now, lastPreviewTicks_ + 1);
  return Format("{0}/AvatarGenerated_{1}.png", folder, lastPreviewTicks_);
}

engine::Routine AvatarGeneratorImplementation::GenerateAvatarWithFaceInfo(std::string json) {
  // The routine is a static function that holds a shared_ptr to the implementation in its frame,
  // so the object outlives each wait even if the shell lets go of it.
  return Generate(shared_from_this(), std::move(json));
}

engine::Routine AvatarGeneratorImplementation::Generate(std::shared_ptr<AvatarGeneratorImplementation> self, std::string json) {
  // Refusing happens before KeptUserData exists. A second run that got further could take the
  // first run's current result for the user's own data and later restore that.
  if (self->generating) {
    Log::Warning("GenerateAvatarWithFaceInfo refused: a generation is running");
    co_return;
  }
  self->generating = true;
  // Clears the flag however the routine ends, including when its frame is destroyed during a wait.
  // Without it, one stopped run would cause all later ones to be refused.
  struct Running {
    AvatarGeneratorImplementation* generator;
    ~Running() { generator->generating = false; }
  } running{self.get()};

  Log::Info(Format("GenerateAvatarWithFaceInfo {0}", json.size()));
  // Declared after the running guard and therefore destroyed before it, so a stopped run puts the
  // user's data back before a new run is let in.
  KeptUserData kept;
  try {
    FaceCustomizeManager* editor = FaceCustomizeManager::Instance();
    if (!editor) throw detail::NullReference("there is no face editor");
    editor->SetEditPhase(ToString(EditPhase::DressupUpper));

    const Norbrix::HumanFaceInfo scan = Norbrix::ParseJson<Norbrix::HumanFaceInfo>(json);
    Log::Info(Format("GenerateAvatarWithFaceInfo {0} keypoints", scan.facepoints_size()));
    // All results are computed before the loop replaces the user's data, because Dress copies
    // clothes from that data and must see the user's own.
    const std::vector<std::shared_ptr<Data>> results = self->GetAvatarCustomizationDatas(scan);
    const bool male = scan.gender() != Norbrix::Gender::Female;

    for (size_t i = 0; i < results.size(); ++i) {
      const Norbrix::Bytes bytes = Norbrix::SerializeForWire(*results[i]);
      co_await engine::EndOfFrame{};
      // The component may have been destroyed during the wait, which leaves this reference empty
      // while the implementation lives on through self.
      if (!self->host) throw detail::NullReference("the avatar generator is gone");

      HostBuffer buffer(bytes);
      // The user's data gets a copy: what the editor changes in it stays out of the preset.
      NativeBridge::UserCustomizationData() = std::make_shared<Data>(*results[i]);
      // Connected before the notice below is sent, so a rebuild reported at once is not missed.
      // The fresh copy made for each result has an owner of its own, which is what tells its
      // notice from that of an earlier result.
      AvatarGenerator::WaitForAvatarGenerate wait(NativeBridge::UserCustomizationData());
      NativeBridge::NotifyCustomizationDataUpdate();
      // Fetched before the long wait, after which the host is not read again in this pass; the
      // camera reference is tested on its own before use.
      engine::Ref<engine::Camera> camera = male ? self->host->MaleCamera : self->host->FemaleCamera;

      // A fixed end point in real time: a wait that starts at 100 s gives up at 130 s.
      const double deadline = engine::Time::realtimeSinceStartup() + kAvatarUpdateTimeLimit;
      co_await engine::WaitUntil(
          [&wait, deadline] { return !wait.waiting || engine::Time::realtimeSinceStartup() >= deadline; });
      // Asks for the notice and not for the time, so a rebuild reported just as the limit is
      // reached still counts. A skipped result sends nothing to the host, which can thus receive
      // fewer than three.
      if (wait.waiting) {
        Log::Error(Format("GenerateAvatarWithFaceInfo: result {0} was not shown within {1} s and is skipped", i + 1,
                          kAvatarUpdateTimeLimit));
        continue;
      }
      co_await engine::EndOfFrame{};

      if (!camera) throw detail::NullReference("the preview camera is missing");
      engine::RenderTexture* target = camera->targetTexture;
      if (!target) throw detail::NullReference("the preview camera has no target");
      // Rendering fills the target that ReadPixels copies below, so the two must stay in this
      // order with no other render into the shared texture between them.
      camera->Render();
      std::string path = self->PreviewPath();
      {
        engine::Texture2D picture(target->width(), target->height());
        picture.ReadPixels(*target, 0, 0, 0, 0);
        picture.Apply();
        // The file is complete before the host learns its path. A failed write throws, which also
        // gives up the results still to come.
        if (!engine::WriteAllBytes(path, picture.EncodeToPNG())) {
          throw std::runtime_error("the preview picture could not be written to " + path);
        }
      }
      Log::Info("Avatar PreviewImage Saved to " + path);
      // The buffer is freed when this pass of the loop ends, so the host may use the pointer only
      // during the call and has to copy bytes it wants to keep.
      LuAvatarBridgeDelegate::OnAvatarGenerated(buffer.data(), buffer.size(), path);
    }
  } catch (const std::exception& e) {
    // An error ends the run but does not take back results already delivered. Catching it here
    // lets control reach the restore below.
    Log::Error(std::string("GenerateAvatarWithFaceInfo failed: ") + e.what());
  }
  // Restores at once on the normal path and after a caught error. The destructor then finds the
  // work done and acts only for a routine that never got here.
  kept.Restore();
}

}  // namespace Lumo

// The quoted names are the keys by which scene data finds the component and its fields. Changing a
// string cuts existing scenes off from that field, whereas a member can be renamed if its string
// stays.
TREVIK_REGISTER_COMPONENT(Lumo::AvatarGenerator, "Lumo.AvatarGenerator",
                          .Field("ImplementationTypeName", &Lumo::AvatarGenerator::ImplementationTypeName)
                          .Field("MalePresets", &Lumo::AvatarGenerator::MalePresets)
                          .Field("FemalePresets", &Lumo::AvatarGenerator::FemalePresets)
                          .Field("FemaleCamera", &Lumo::AvatarGenerator::FemaleCamera)
                          .Field("MaleCamera", &Lumo::AvatarGenerator::MaleCamera)
                          .Field("FemaleHairs", &Lumo::AvatarGenerator::FemaleHairs)
                          .Field("MaleHairs", &Lumo::AvatarGenerator::MaleHairs));
