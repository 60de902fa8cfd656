#pragma once
// The avatar generator: three avatars that resemble a real face. The host sends a face scan
// (the JSON text of a HumanFaceInfo) with the message "GenerateAvatarWithFaceInfo" to the
// generator's object. The generator measures sixteen face attributes from the scan's
// keypoints, picks the three face presets of the scan's gender whose own attributes lie
// closest, dresses them with hair, beard, glasses and a skin colour read from the scan, shows
// each in turn in the face editor, renders a preview picture of each and hands the host each
// serialised result with its picture's path (OnAvatarGenerated). At the end the user's own
// data is put back as the run found it (none when there was none).
//
// The scan is biometric data: the run logs its text's length and its keypoint count, never
// the scan itself.
//
// Scene fields: "MalePresets" and "FemalePresets" (face preset assets, each a FacePresetConfig
// whose name is the preset's name), "FemaleCamera" and "MaleCamera" (the preview cameras),
// "FemaleHairs" and "MaleHairs" (avatar data assets whose names are hair item keys). Assets
// are {"asset": key} or the document written inline.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "avatar/component/DataAssets.h"
#include "avatar/component/LifeCycle.h"
#include "avatar/face_editor/FaceCustomizeManager.h"
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/routine/Routine.h"
#include "host/avatar_messages/messages.h"

namespace Lumo {

// Per attribute pair (two face-value numbers: positions in faceCustomization, not head
// shapes), a signed value in -100..100; positive is more of the pair's positive shape.
using FaceAttributes = OrderedMap<BlendShapePair, float>;

// One of the sixteen attributes: the pair that shows it, the scan measurement that drives it
// and the measurement's range.
struct FaceAttribute {
  const char* name;
  BlendShapePair pair;
  const char* measurement;
  float lo, hi;
};

class IAvatarGenerator : public ILifeCycle {
 public:
  // The three presets of the scan's gender closest to the scan, dressed from it, closest
  // first. They are the stored preset records themselves, adjusted in place.
  virtual std::vector<std::shared_ptr<Norbrix::AvatarCustomizationData>> GetAvatarCustomizationDatas(
      const Norbrix::HumanFaceInfo& humanFaceInfo) = 0;
  // The generation routine for a scan's JSON text; a routine that ends at once, with a log
  // line, while another one runs.
  virtual engine::Routine GenerateAvatarWithFaceInfo(std::string json) = 0;
};

class AvatarGenerator : public Shell<IAvatarGenerator> {
 public:
  AvatarGenerator();

  std::vector<std::shared_ptr<const AvatarDataAsset>> MalePresets, FemalePresets;
  engine::Ref<engine::Camera> FemaleCamera, MaleCamera;
  std::vector<std::shared_ptr<const AvatarDataAsset>> FemaleHairs, MaleHairs;

  // What the routine waits on after making `result` the user's data and asking the face editor
  // for a rebuild: `waiting` until the editor reports the avatar rebuilt for that data
  // (OnAvatarUpdate). The notice of a rebuild asked for earlier, a skipped result's that comes
  // late, leaves it waiting. Without an editor it keeps waiting.
  class WaitForAvatarGenerate {
   public:
    explicit WaitForAvatarGenerate(std::weak_ptr<const Norbrix::AvatarCustomizationData> result);
    bool waiting = true;

   private:
    std::weak_ptr<const Norbrix::AvatarCustomizationData> result_;
    engine::Connection subscription_;
  };

  // A failed creation (two presets of one gender under one name, a preset that is not a face
  // preset or whose data does not parse) is logged and leaves the shell without an
  // implementation, which its operations then report.
  void Wake() override;
  std::vector<std::shared_ptr<Norbrix::AvatarCustomizationData>> GetAvatarCustomizationDatas(
      const Norbrix::HumanFaceInfo& humanFaceInfo) override {
    return Impl().GetAvatarCustomizationDatas(humanFaceInfo);
  }
  engine::Routine GenerateAvatarWithFaceInfo(std::string json) override {
    return Impl().GenerateAvatarWithFaceInfo(std::move(json));
  }
  // The host message: starts the routine as one of the shell's.
  void StartGeneration(const std::string& json);

 protected:
  std::shared_ptr<IAvatarGenerator> CreateImplementation() override;
};

class AvatarGeneratorImplementation : public IAvatarGenerator,
                                      public std::enable_shared_from_this<AvatarGeneratorImplementation> {
 public:
  // The wait for a rebuilt avatar ends after this long in unscaled time.
  static constexpr double kAvatarUpdateTimeLimit = 30;
  static constexpr int kFaceKeypoints = 106;

  explicit AvatarGeneratorImplementation(AvatarGenerator* shell);

  engine::Ref<AvatarGenerator> host;
  // The preview target of both cameras.
  std::unique_ptr<engine::RenderTexture> FaceRenderTexture;
  std::vector<BlendShapePair> BlendShapePairs;
  OrderedMap<std::string, std::shared_ptr<Norbrix::AvatarCustomizationData>> FemalePresets, MalePresets;
  std::vector<std::string> maleHairs, femaleHairs;
  bool generating = false;

  // The sixteen attributes in list order.
  static std::span<const FaceAttribute> Attributes();

  void Wake() override;
  engine::Routine Begin() override { return NoBegin(); }
  void Destroy() override;
  void Tick() override {}
  void PostTick() override {}

  std::vector<std::shared_ptr<Norbrix::AvatarCustomizationData>> GetAvatarCustomizationDatas(
      const Norbrix::HumanFaceInfo& humanFaceInfo) override;
  engine::Routine GenerateAvatarWithFaceInfo(std::string json) override;

  // Throws std::invalid_argument for a scan the measurements cannot be taken from: fewer
  // than 106 keypoints, a coordinate that is not finite, or a face whose width, forehead
  // width, nose height, eye width or forehead-to-chin height is 0.
  static void CheckScan(const Norbrix::HumanFaceInfo& humanFaceInfo);
  // Logs every measurement and ratio. CheckScan first.
  FaceAttributes GetFaceAttributesByHumanFaceInfo(const Norbrix::HumanFaceInfo& humanFaceInfo) const;
  // std::out_of_range for data with fewer than 63 face values.
  FaceAttributes GetFaceAttributesByAvatarCustomizationData(const Norbrix::AvatarCustomizationData& data) const;
  // The sum over a's pairs of |a - b|; std::out_of_range "Key does not exist!" for a pair b lacks.
  static float GetDiffenceBetweenFaceAttributes(const FaceAttributes& a, const FaceAttributes& b);
  // (2t - 1) x 100 with t = (value - min) / (max - min) clamped to 0..1; t = 0 when min = max.
  static float Normalize(float value, float min, float max);

  // The skin colours of k = 1..6 (k outside is taken as the nearest of them).
  static uint32_t SkinColor(int k);

 private:
  void Dress(Norbrix::AvatarCustomizationData& preset, const Norbrix::HumanFaceInfo& scan) const;
  static engine::Routine Generate(std::shared_ptr<AvatarGeneratorImplementation> self, std::string json);
  // A preview file name of its own: the current UTC ticks, past those of the last one.
  std::string PreviewPath();

  int64_t lastPreviewTicks_ = 0;
};

}  // namespace Lumo
