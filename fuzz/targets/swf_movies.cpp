// Family-B swf data (the sprite-sheet animations a game's content delivers, "<name>_swf.json")
// as the games use it: read as the asset manager reads it, then every movie clip and sprite
// of it made, put on the stage, played and run for some ticks of its clock, as a game view
// shows it. Input: the swf data's JSON text. A description whose making or frames take more
// time or memory than its size gives is found by the fuzzer's time-out and memory limit.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "betting_b/common/Swf.h"
#include "engine/core/Json.h"
#include "engine/ui/Root.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

namespace {

// The names under one section of the data.
std::vector<std::string> Names(const betting_b::Value& data, const char* section) {
  std::vector<std::string> names;
  if (!data.is_object()) return names;
  auto it = data.find(section);
  if (it == data.end() || !it->is_object()) return names;
  for (const auto& [name, entry] : it->items()) names.push_back(name);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  std::optional<betting_b::Value> swfData = engine::ParseJson<betting_b::Value>(fuzz::Text(data, size));
  if (!swfData) return 0;

  betting_b::SwfTicks ticks{betting_b::SwfProfile{}};
  auto swf = betting_b::Swf::Create(*swfData, betting_b::Value(), std::make_shared<betting_b::SwfAssetManager>(), ticks);
  std::vector<engine::ui::NodePtr> shown;
  try {
    for (const std::string& name : Names(*swfData, betting_b::Swf::dataKey_MovieClip)) {
      if (auto clip = swf->createMovie(name)) {
        clip->play();
        shown.push_back(clip);
      }
    }
    for (const std::string& name : Names(*swfData, betting_b::Swf::dataKey_Sprite)) {
      if (auto sprite = swf->createSprite(name)) shown.push_back(sprite);
    }
  } catch (const std::invalid_argument&) {
    // a record type without a creation operation: the creation fails with the reason
  }
  for (const auto& node : shown) engine::ui::Root::Instance()->AddChild(node);
  for (int tick = 0; tick < 8; ++tick) ticks.tick(1.0 / 24);
  ticks.tick(30.0);  // a long stall
  for (const auto& node : shown) {
    node->RemoveFromParent();
    node->Dispose();
  }
  swf.reset();
  engine::ui::Toolkit::Reset();
  return 0;
}
