#pragma once
// Content served as a real catalog (built by mkcontent, served on loopback) for tests whose
// fixture is not itself a content fixture; ServeTemplates writes a catalog of battle object
// documents under "Assets/DynamicAssets/", other catalogs are written by the test.
//
//   TemplateContent content;  // a member; SetUp() and TearDown() from the test's own
//   content.ServeTemplates({{"Leaders/1", R"({"name": "captain"})"}});

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/World.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame::testing {

struct TemplateContent : engine::test::ContentFixture {
  using ContentFixture::Build;
  using ContentFixture::LoadCatalog;
  using ContentFixture::Serve;
  using ContentFixture::SetUp;
  using ContentFixture::TearDown;
  using ContentFixture::assets;
  using ContentFixture::server;
  void TestBody() override {}

  // Each template (address below "Assets/DynamicAssets/" without ".vorm", document) in one
  // bundle "battle" with the JSON `documents` (address as it is, text), and a short sound
  // clip of each name in `clips` (the sound manager's "Audio/" + name) in a bundle "audio";
  // the catalog is built, served and loaded.
  void ServeTemplates(const std::map<std::string, std::string>& templates, const std::vector<std::string>& clips = {},
                      const std::map<std::string, std::string>& documents = {}) {
    std::string entries;
    int i = 0;
    for (const auto& [path, doc] : templates) {
      const std::string file = "t" + std::to_string(i++) + ".json";
      if (!entries.empty()) entries += ",";
      entries += R"({ "address": "Assets/DynamicAssets/)" + path + R"(.vorm", "file": ")" + file +
                 R"(", "type": "template" })";
      engine::test::WriteText(assets / "battle" / file, doc);
    }
    for (const auto& [address, text] : documents) {
      const std::string file = "d" + std::to_string(i++) + ".json";
      if (!entries.empty()) entries += ",";
      entries += R"({ "address": ")" + address + R"(", "file": ")" + file + R"(", "type": "json" })";
      engine::test::WriteText(assets / "battle" / file, text);
    }
    std::string sounds;
    for (const std::string& clip : clips) {
      const std::string file = "c" + std::to_string(i++) + ".wav";
      if (!sounds.empty()) sounds += ",";
      std::string address = "audio/" + clip;  // the sound manager's addresses are lower case
      for (char& ch : address) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      sounds += R"({ "address": ")" + address + R"(", "file": ")" + file + R"(", "type": "bytes" })";
      engine::test::WriteText(assets / "audio" / file, Wav(0.05));
    }
    if (!sounds.empty()) sounds = R"(, { "name": "audio", "assets": [ )" + sounds + " ] }";
    engine::test::WriteText(assets / "content.json", R"({ "id": "demo", "bundles": [ { "name": "battle", "assets": [ )" +
                                                         entries + " ] }" + sounds + " ] }");
    Build();
    Serve();
    LoadCatalog();
  }
};

// Adds to `sounds` the name of every sound source started since the last call (`seen` keeps
// the ones already listed); the sound manager's own sources are left out.
inline void CollectSounds(std::vector<std::string>& sounds, std::vector<engine::Ref<engine::AudioSource>>& seen) {
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
    for (auto* source : root->GetComponentsInChildren<engine::AudioSource>(true)) {
      bool known = false;
      for (const auto& s : seen) known = known || s.get() == source;
      if (known || source->gameObject()->GetComponent<AudioMgr>()) continue;
      seen.emplace_back(source);
      sounds.push_back(source->gameObject()->name());
    }
  }
}

}  // namespace XGame::testing
