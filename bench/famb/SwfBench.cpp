// Movie clips: showing a 100-record frame against setting the same properties on 100 plain
// objects, and building a 50-object clip against building 50 images.
#include <memory>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "betting_b/common/Swf.h"
#include "engine/render/Texture2D.h"

namespace {

using betting_b::Value;
namespace ui = engine::ui;

// Also the objCount of the "big" clip and the number of plain objects, so both sides of the first
// ratio grow together. The goal labels in main spell out 100 and 50 and have to follow a changed
// count.
constexpr int kRecords = 100;
constexpr int kObjects = 50;

// One clip symbol with kRecords images over two frames, and one with kObjects images.
Value SwfData() {
  Value frame0 = Value::array(), frame1 = Value::array();
  for (int i = 0; i < kRecords; ++i) {
    // Position, scale, skew, alpha, name, index and blend mode, as PlainObjects sets them by hand.
    // Record 3 stands at (3, 6) with scale 1 and alpha 1 here, and at (4, 7) with scale 1.5 and
    // alpha 0.5 in the second frame.
    frame0.push_back({"coin", "img", i, i * 2, 1, 1, 0, 0, 1, "c", i, "normal"});
    frame1.push_back({"coin", "img", i + 1, i * 2 + 1, 1.5, 1.5, 0, 0, 0.5, "c", i, "add"});
  }
  // A single frame with no records: "fifty" is there to be built, not shown frame by frame.
  Value frames50 = Value::array({Value::array()});
  return {{"img", {{"coin", {10, 10}}}},
          {"mc",
           {{"big", {{"objCount", {{"coin", {"img", kRecords}}}}, {"frames", {frame0, frame1}}, {"labels", Value::array()}, {"loop", true}}},
            {"fifty", {{"objCount", {{"coin", {"img", kObjects}}}}, {"frames", frames50}, {"labels", Value::array()}, {"loop", true}}}}}};
}

struct Setup {
  Setup() {
    auto pixels = std::make_shared<const engine::Texture2D>(64, 64);
    auto sheet = engine::SpriteSheet{engine::Sprite::Create("coin", pixels, {0, 0, 20, 20}, {10, 10})};
    assets->addSpriteSheet("bench", sheet);
    swf = betting_b::Swf::Create(SwfData(), Value{{"frames", {{"coin", {{"offX", 0}, {"offY", 0}}}}}}, assets, ticks);
  }
  // Declared first, so it is ready before the constructor body hands it to Swf::Create and is
  // destroyed after the swf member.
  betting_b::SwfTicks ticks{betting_b::SwfProfile{}};
  std::shared_ptr<betting_b::SwfAssetManager> assets = std::make_shared<betting_b::SwfAssetManager>();
  std::shared_ptr<betting_b::Swf> swf;
};

void ShowFrame(benchmark::State& state) {
  Setup setup;
  auto clip = setup.swf->createMovie("big");
  int frame = 0;
  for (auto _ : state) {
    clip->setCurrentFrame(frame);
    // Flips between 0 and 1, so from the second pass on each call moves to the other frame and its
    // differing values.
    frame ^= 1;
  }
}

void PlainObjects(benchmark::State& state) {
  auto parent = std::make_shared<ui::Component>();
  std::vector<std::shared_ptr<ui::Image>> objects;
  for (int i = 0; i < kRecords; ++i) {
    objects.push_back(std::make_shared<ui::Image>());
    parent->AddChild(objects.back());
  }
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      ui::Image& o = *objects[static_cast<std::size_t>(i)];
      // The values follow SwfData's two frames; a change to the records there needs the same
      // change here, or the ratio compares different work.
      o.SetAlpha(frame ? 0.5f : 1.0f);
      o.SetName("c");
      o.SetPosition(static_cast<float>(i + frame), static_cast<float>(i * 2 + frame), 0);
      o.SetSkew(0, 0);
      o.SetScale(frame ? 1.5f : 1.0f, frame ? 1.5f : 1.0f);
      o.SetBlendMode(frame ? ui::BlendMode::Add : ui::BlendMode::Normal);
      o.SetVisible(true);
    }
    frame ^= 1;
  }
}

void CreateMovie(benchmark::State& state) {
  Setup setup;
  // The returned clip is a temporary, so dropping it is timed along with building it, just as
  // CreateImages drops its parent within each pass.
  for (auto _ : state) benchmark::DoNotOptimize(setup.swf->createMovie("fifty"));
}

void CreateImages(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    auto parent = std::make_shared<ui::Component>();
    // "coin" is the sprite that Setup put into the "bench" sheet.
    for (int i = 0; i < kObjects; ++i) parent->AddChild(setup.assets->createBitmap("coin"));
    benchmark::DoNotOptimize(parent);
  }
}

BENCHMARK(ShowFrame)->Name("Swf/showFrame")->Repetitions(5);
BENCHMARK(PlainObjects)->Name("Swf/plainObjects")->Repetitions(5);
BENCHMARK(CreateMovie)->Name("Swf/createMovie")->Repetitions(5);
BENCHMARK(CreateImages)->Name("Swf/createImages")->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // The ratios find their runs by the names registered above, so a renamed benchmark must be
  // renamed here too.
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("frame of 100 records / 100 plain objects", r.Ratio("Swf/showFrame", "Swf/plainObjects"), 2.0),
        bench::Below("50-object clip / 50 images", r.Ratio("Swf/createMovie", "Swf/createImages"), 3.0),
    };
  });
}
