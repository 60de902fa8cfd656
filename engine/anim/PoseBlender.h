#pragma once
// The pose an animation machine writes in one step (AnimationMachine.h, step 3): clips sampled
// with weights, layer by layer, into the bound properties of the nodes below the animated
// object. Each property that some clip binds is a channel; what a clip binds is looked up once
// per clip and kept while the clip lives. Internal to engine/anim.
//
//   blender.BeginFrame();
//   blender.BeginLayer();  blender.Add(clipA, tA, 1 - w);  blender.Add(clipB, tB, w);
//   blender.EndLayer(1);
//   ...further layers...
//   blender.Write();

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Clip.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshModel.h"

namespace engine::detail {

class PoseBlender {
 public:
  // `root` is the animated object; `owner` names the machine in warnings.
  PoseBlender(GameObject* root, std::string owner) : root_(root), owner_(std::move(owner)) {}

  // Forgets every channel and every clip looked up.
  void Reset();

  void BeginFrame();
  void BeginLayer();
  // The clip at `time` seconds of its own (already wrapped or held at its ends), by `weight`.
  void Add(const std::shared_ptr<const Clip>& clip, float time, float weight);
  // Moves what the layer binds from the result so far towards the layer's blend by `weight`.
  void EndLayer(float weight);
  // Writes the channels this frame's layers touched.
  void Write();

  size_t channelCount() const { return channels_.size(); }

 private:
  enum class Kind { Position, Rotation, Scale, Weight };
  struct Channel {
    Kind kind = Kind::Position;
    Ref<GameObject> node;
    Ref<SkinnedModel> model;
    const MeshData* mesh = nullptr;  // the model's mesh when the index was looked up
    int index = 0;                   // blend-shape index
    uint32_t frame = 0;              // frame the value was read in
    uint32_t layer = 0;              // layer the sums belong to
    glm::vec4 value{0.0f};           // position or scale (xyz), rotation (x, y, z, w), weight (x)
    glm::vec4 sum{0.0f};
    glm::vec4 weights{0.0f};
    glm::quat blend{1, 0, 0, 0};
    float blendWeight = 0;
  };
  struct Use {
    int channel = 0;
    const Curve* curves[4] = {nullptr, nullptr, nullptr, nullptr};
  };
  struct Resolved {
    std::weak_ptr<const Clip> clip;
    std::vector<Use> uses;
  };

  const Resolved& Resolve(const std::shared_ptr<const Clip>& clip);
  int ChannelFor(Kind kind, GameObject* node, SkinnedModel* model, int index);
  // Reads the channel's value at its first touch in the frame; false when its target is gone.
  bool Touch(Channel& c, int index);

  GameObject* root_;
  std::string owner_;
  std::vector<Channel> channels_;
  std::unordered_map<const Clip*, Resolved> clips_;
  std::vector<int> frameTouched_;
  std::vector<int> layerTouched_;
  uint32_t frame_ = 0;
  uint32_t layer_ = 0;
  bool stale_ = false;
};

}  // namespace engine::detail
