#pragma once
// Content served as a real catalog (built by mkcontent, served on loopback) for tests whose
// fixture is not itself a content fixture; ServeTemplates writes a catalog of battle object
// documents under "Assets/DynamicAssets/", other catalogs are written by the test.
//
//   TemplateContent content;  // a member; SetUp() and TearDown() from the test's own
//   content.ServeTemplates({{"Leaders/1", R"({"name": "captain"})"}});

#include <map>
#include <string>

#include "engine/content/tests/ContentFixture.h"

namespace XGame::testing {

struct TemplateContent : engine::test::ContentFixture {
  using ContentFixture::Build;
  using ContentFixture::LoadCatalog;
  using ContentFixture::Serve;
  using ContentFixture::SetUp;
  using ContentFixture::TearDown;
  using ContentFixture::assets;
  void TestBody() override {}

  // Each template (address below "Assets/DynamicAssets/" without ".vorm", document) in one
  // bundle "battle"; the catalog is built, served and loaded.
  void ServeTemplates(const std::map<std::string, std::string>& templates) {
    std::string entries;
    int i = 0;
    for (const auto& [path, doc] : templates) {
      const std::string file = "t" + std::to_string(i++) + ".json";
      if (!entries.empty()) entries += ",";
      entries += R"({ "address": "Assets/DynamicAssets/)" + path + R"(.vorm", "file": ")" + file +
                 R"(", "type": "template" })";
      engine::test::WriteText(assets / "battle" / file, doc);
    }
    engine::test::WriteText(assets / "content.json",
                            R"({ "id": "demo", "bundles": [ { "name": "battle", "assets": [ )" + entries + " ] } ] }");
    Build();
    Serve();
    LoadCatalog();
  }
};

}  // namespace XGame::testing
