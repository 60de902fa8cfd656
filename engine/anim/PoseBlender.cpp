/*
 * Blends sampled clip curves into node transforms and blend-shape weights. For a clip added to a
 * layer, Resolve turns its bindings into indexes in channels_, Touch reads a channel's present
 * value once per frame, and Add gathers the weighted samples. EndLayer moves that value towards
 * the gathered blend, so a further layer starts from the result of the one before, and Write puts
 * the final values on the targets. The frame and layer counters decide when a value is read afresh
 * and when sums restart, so the Begin calls must come before the Add calls they cover.
 */
#include "engine/anim/PoseBlender.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::detail {

// The frame and layer counters keep running. Channels made later start with frame 0, which no
// longer equals frame_ once BeginFrame has run, so their first Touch reads the target.
void PoseBlender::Reset() {
  channels_.clear();
  clips_.clear();
  frameTouched_.clear();
  layerTouched_.clear();
  stale_ = false;
}

void PoseBlender::BeginFrame() {
  if (stale_) Reset();  // a model's mesh changed: its blend-shape indexes are looked up anew
  ++frame_;
  frameTouched_.clear();
}

void PoseBlender::BeginLayer() {
  ++layer_;
  layerTouched_.clear();
}

// Clips that bind the same property of the same target must get the same index, or their samples
// would not be blended with each other. An index is returned because push_back can move the
// channels in memory.
int PoseBlender::ChannelFor(Kind kind, GameObject* node, SkinnedModel* model, int index) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    const Channel& c = channels_[i];
    if (c.kind != kind) continue;
    if (kind == Kind::Weight ? (c.model.get() == model && c.index == index) : c.node.get() == node) {
      return static_cast<int>(i);
    }
  }
  Channel c;
  c.kind = kind;
  c.node = Ref<GameObject>(node);
  c.model = Ref<SkinnedModel>(model);
  c.mesh = model ? model->mesh().get() : nullptr;
  c.index = index;
  channels_.push_back(c);
  return static_cast<int>(channels_.size() - 1);
}

const PoseBlender::Resolved& PoseBlender::Resolve(const std::shared_ptr<const Clip>& clip) {
  auto it = clips_.find(clip.get());
  // The map key is an address, which a new clip can take over once the old one is gone. Comparing
  // the locked weak pointer tells them apart, so curve pointers of a dead clip are not used.
  if (it != clips_.end() && it->second.clip.lock() == clip) return it->second;
  // A clip at the address of one that is gone, or a new clip: drop what no longer lives.
  std::erase_if(clips_, [](const auto& entry) { return entry.second.clip.expired(); });

  Resolved resolved;
  resolved.clip = clip;
  std::unordered_map<int, size_t> useOf;  // channel -> index in uses
  const std::string clipName = clip->name().empty() ? "a clip" : "the clip '" + clip->name() + "'";
  for (const ClipBinding& b : clip->bindings()) {
    auto skip = [&](const std::string& why) {
      Log::Warning(owner_ + ": " + clipName + " animates " + PropertyName(b) + " of '" + b.path + "', " + why +
                   "; the binding is skipped");
    };
    GameObject* node = root_;
    if (!b.path.empty()) {
      Transform* found = root_->transform().Find(b.path);
      node = found ? found->gameObject() : nullptr;
    }
    if (!node) {
      skip("which is not there");
      continue;
    }
    int channel = -1;
    switch (b.property) {
      case ClipProperty::Position: channel = ChannelFor(Kind::Position, node, nullptr, 0); break;
      case ClipProperty::Rotation: channel = ChannelFor(Kind::Rotation, node, nullptr, 0); break;
      case ClipProperty::Scale: channel = ChannelFor(Kind::Scale, node, nullptr, 0); break;
      case ClipProperty::BlendShape: {
        auto* model = node->GetComponent<SkinnedModel>();
        if (!model) {
          skip("which has no SkinnedModel");
          continue;
        }
        int index = model->mesh() ? model->mesh()->BlendShapeIndex(b.blendShape) : -1;
        if (index < 0 || static_cast<size_t>(index) >= model->blendShapeCount()) {
          skip(model->mesh() ? "whose mesh has no such blend shape" : "whose model has no mesh");
          continue;
        }
        channel = ChannelFor(Kind::Weight, node, model, index);
        break;
      }
    }
    // Bindings that differ only in their component share one Use and fill separate slots of it. A
    // slot left null marks a component this clip does not animate.
    auto [at, added] = useOf.emplace(channel, resolved.uses.size());
    if (added) resolved.uses.push_back(Use{channel, {}});
    resolved.uses[at->second].curves[b.component] = &b.curve;
  }
  return clips_[clip.get()] = std::move(resolved);
}

bool PoseBlender::Touch(Channel& c, int index) {
  if (c.frame != frame_) {
    switch (c.kind) {
      case Kind::Position:
      case Kind::Rotation:
      case Kind::Scale: {
        GameObject* node = c.node.get();
        if (!node) return false;
        const Transform& t = node->transform();
        if (c.kind == Kind::Position) {
          c.value = glm::vec4(t.localPosition(), 0);
        } else if (c.kind == Kind::Scale) {
          c.value = glm::vec4(t.localScale(), 0);
        } else {
          const glm::quat& q = t.localRotation();
          c.value = glm::vec4(q.x, q.y, q.z, q.w);
        }
        break;
      }
      case Kind::Weight: {
        SkinnedModel* model = c.model.get();
        if (!model) return false;
        // The stored index belongs to the mesh it was looked up in. The channels cannot be dropped
        // here, as Add is still walking them, so the flag leaves that to the next BeginFrame.
        if (model->mesh().get() != c.mesh || static_cast<size_t>(c.index) >= model->blendShapeCount()) {
          stale_ = true;
          return false;
        }
        c.value = glm::vec4(model->GetBlendShapeWeight(static_cast<size_t>(c.index)), 0, 0, 0);
        break;
      }
    }
    c.frame = frame_;
    frameTouched_.push_back(index);
  }
  // Sums are zeroed at the first touch in a layer, which spares BeginLayer a walk over channels
  // the layer may never use.
  if (c.layer != layer_) {
    c.layer = layer_;
    c.sum = glm::vec4(0.0f);
    c.weights = glm::vec4(0.0f);
    c.blendWeight = 0;
    layerTouched_.push_back(index);
  }
  return true;
}

void PoseBlender::Add(const std::shared_ptr<const Clip>& clip, float time, float weight) {
  if (!clip || !(weight > 0)) return;
  const Resolved& resolved = Resolve(clip);
  for (const Use& use : resolved.uses) {
    // The reference is taken after Resolve, which may have grown channels_ and moved its elements.
    Channel& c = channels_[static_cast<size_t>(use.channel)];
    if (!Touch(c, use.channel)) continue;
    if (c.kind == Kind::Rotation) {
      // Components without a curve keep the value reached so far, so that the four numbers still
      // form a whole rotation.
      glm::vec4 v = c.value;
      for (int i = 0; i < 4; ++i) {
        if (use.curves[i]) v[i] = use.curves[i]->Evaluate(time);
      }
      glm::quat q(v.w, v.x, v.y, v.z);
      float length = glm::length(q);
      if (!(length > 1e-6f)) continue;
      q /= length;
      if (c.blendWeight > 0) {
        // A running weighted mean: clip A at 0.25 and then B at 0.75 gives a total of 1 and a
        // slerp from A by 0.75 / 1 towards B.
        c.blendWeight += weight;
        c.blend = glm::slerp(c.blend, q, weight / c.blendWeight);
      } else {
        c.blend = q;
        c.blendWeight = weight;
      }
    } else {
      for (int i = 0; i < 3; ++i) {
        if (!use.curves[i]) continue;
        c.sum[i] += weight * use.curves[i]->Evaluate(time);
        c.weights[i] += weight;
      }
    }
  }
}

void PoseBlender::EndLayer(float weight) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  for (int index : layerTouched_) {
    Channel& c = channels_[static_cast<size_t>(index)];
    if (c.kind == Kind::Rotation) {
      if (!(c.blendWeight > 0)) continue;
      // Weights that add up to less than 1 move the rotation only part of the way; a total above 1
      // does not overshoot.
      float f = std::min(c.blendWeight, 1.0f) * weight;
      glm::quat from(c.value.w, c.value.x, c.value.y, c.value.z);
      glm::quat to = f >= 1 ? c.blend : glm::slerp(from, c.blend, f);
      c.value = glm::vec4(to.x, to.y, to.z, to.w);
    } else {
      for (int i = 0; i < 3; ++i) {
        if (!(c.weights[i] > 0)) continue;
        // With samples 2 at weight 0.25 and 6 at weight 0.75 the sum is 5 and the total 1, so own
        // is 5. From a value of 1 and a layer weight of 0.5 the result is 1 + 4 * 0.5 = 3.
        float own = c.sum[i] / c.weights[i];
        c.value[i] += (own - c.value[i]) * std::min(c.weights[i], 1.0f) * weight;
      }
    }
  }
  layerTouched_.clear();
}

void PoseBlender::Write() {
  for (int index : frameTouched_) {
    Channel& c = channels_[static_cast<size_t>(index)];
    switch (c.kind) {
      case Kind::Position:
        if (GameObject* node = c.node.get()) node->transform().SetLocalPosition(glm::vec3(c.value));
        break;
      case Kind::Scale:
        if (GameObject* node = c.node.get()) node->transform().SetLocalScale(glm::vec3(c.value));
        break;
      case Kind::Rotation:
        if (GameObject* node = c.node.get()) {
          node->transform().SetLocalRotation(glm::quat(c.value.w, c.value.x, c.value.y, c.value.z));
        }
        break;
      case Kind::Weight:
        // The model or its mesh may have changed since Touch, so the target is checked again
        // before the index is used.
        if (SkinnedModel* model = c.model.get();
            model && model->mesh().get() == c.mesh && static_cast<size_t>(c.index) < model->blendShapeCount()) {
          model->SetBlendShapeWeight(static_cast<size_t>(c.index), c.value.x);
        }
        break;
    }
  }
  frameTouched_.clear();
}

}  // namespace engine::detail
