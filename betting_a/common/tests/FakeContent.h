#pragma once
// A content source for tests: assets and labels set by the test, loads that complete at once
// or only when the test lets them go, and a count of every handle handed out and released.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "betting_a/common/ContentSource.h"

namespace fama_test {

class FakeContent : public qel::betting_a::ContentSource {
 public:
  using AssetKind = qel::betting_a::AssetKind;
  using AssetHandlePtr = qel::betting_a::AssetHandlePtr;

  struct Entry {
    AssetKind kind;
    qel::betting_a::Asset asset;
  };
  std::map<std::string, Entry> assets;
  std::map<std::string, std::vector<qel::betting_a::AssetLocation>> labels;
  std::set<std::string> failing;
  bool hold = false;  // loads wait for Finish
  std::set<std::string> holdKeys;  // loads of these keys wait for Finish
  std::set<std::string> holdLabels;  // label lookups that wait for Finish
  std::function<void(const std::string& label)> onLocations;  // runs when a label is looked up

  int handed = 0;
  int released = 0;
  int doubleReleases = 0;
  std::vector<std::string> loads;  // keys, in load order

  void AddText(const std::string& key, std::string text) { assets[key] = {AssetKind::Text, std::move(text)}; }
  void AddTexture(const std::string& key) {
    auto t = std::make_shared<engine::Texture>();
    t->name = key;
    assets[key] = {AssetKind::Texture, std::shared_ptr<const engine::Texture>(t)};
  }
  void AddClip(const std::string& key) {
    assets[key] = {AssetKind::AudioClip, std::make_shared<const engine::AudioClip>(engine::AudioClip{key, {}})};
  }

  // Completes every held load.
  void Finish() {
    auto pending = std::move(held_);
    held_.clear();
    for (auto& [handle, source] : pending) source->TrySetResult(handle);
    auto lookups = std::move(heldLabels_);
    heldLabels_.clear();
    for (auto& [label, source] : lookups) source->TrySetResult(labels[label]);
  }
  size_t heldCount() const { return held_.size(); }

  engine::Task<AssetHandlePtr> LoadAsync(const std::string& key, AssetKind kind) override {
    loads.push_back(key);
    auto handle = std::make_shared<qel::betting_a::AssetHandle>();
    handle->key = key;
    ++handed;
    auto it = assets.find(key);
    if (!failing.count(key) && it != assets.end()) {
      handle->succeeded = true;
      // A load of another kind than the asset's finds nothing of that kind.
      if (it->second.kind == kind || kind == AssetKind::Other) handle->asset = it->second.asset;
    }
    auto source = std::make_shared<engine::TaskCompletionSource<AssetHandlePtr>>();
    if (hold || holdKeys.count(key)) {
      held_.emplace_back(handle, source);
    } else {
      source->TrySetResult(handle);
    }
    return source->GetTask();
  }

  engine::Task<std::vector<qel::betting_a::AssetLocation>> LoadLocationsAsync(const std::string& label) override {
    if (onLocations) onLocations(label);
    if (holdLabels.count(label)) {
      auto source = std::make_shared<engine::TaskCompletionSource<std::vector<qel::betting_a::AssetLocation>>>();
      heldLabels_.emplace_back(label, source);
      return source->GetTask();
    }
    if (label == "broken") {
      return engine::Task<std::vector<qel::betting_a::AssetLocation>>::FromException(
          std::make_exception_ptr(std::runtime_error("no catalog knows broken")));
    }
    return engine::Task<std::vector<qel::betting_a::AssetLocation>>::FromResult(labels[label]);
  }

  void Release(const AssetHandlePtr& handle) override {
    if (!releasedHandles_.insert(handle.get()).second) ++doubleReleases;
    ++released;
  }

 private:
  std::vector<std::pair<AssetHandlePtr, std::shared_ptr<engine::TaskCompletionSource<AssetHandlePtr>>>> held_;
  std::set<const void*> releasedHandles_;
  std::vector<std::pair<std::string, std::shared_ptr<engine::TaskCompletionSource<std::vector<qel::betting_a::AssetLocation>>>>>
      heldLabels_;
};

}  // namespace fama_test
