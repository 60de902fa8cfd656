// The scene-setting store and scene loading: built-in documents and battle scenes in a test
// catalog built by mkcontent and served on loopback, the built-in version list as an
// application resource, archives made by Python's zipfile, the main server's answers encoded
// by protoc and played by the loopback main server, and the `scenes` table encoded by protoc.

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/scene/SceneArchive.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/tests/SceneHooksScope.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/tests/SessionTestSupport.h"

namespace XGame::testing {
namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::test::ReadText;
using engine::test::WriteText;

// One entry of a test archive: a text, `zeros` zero bytes, or a symbolic link to `text`.
struct ZipEntry {
  std::string name;
  std::string text;
  std::size_t zeros = 0;
  bool link = false;
};

// The archive that Python's zipfile makes of the entries (deflated, time stamp 2024-01-02
// 03:04:06).
std::string Zip(const std::vector<ZipEntry>& entries) {
  json list = json::array();
  for (const auto& e : entries) list.push_back({{"name", e.name}, {"text", e.text}, {"zeros", e.zeros}, {"link", e.link}});
  return trevik::test::RunTool({TREVIK_PYTHON, "-c", R"(
import io, json, sys, warnings, zipfile
warnings.simplefilter('ignore')
out = io.BytesIO()
with zipfile.ZipFile(out, 'w') as z:
    for e in json.load(sys.stdin):
        info = zipfile.ZipInfo(e['name'], date_time=(2024, 1, 2, 3, 4, 6))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = (0o120777 if e['link'] else 0o100644) << 16
        z.writestr(info, b'\0' * e['zeros'] if e['zeros'] else e['text'].encode('utf-8'))
sys.stdout.buffer.write(out.getvalue())
)"},
                               list.dump());
}

// The text-format form of bytes, for protoc.
std::string Escaped(const std::string& bytes) {
  std::string out;
  char octal[8];
  for (unsigned char c : bytes) {
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    out += octal;
  }
  return out;
}

class SceneMgrTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    SceneMgr::ResetForTesting();
    SceneMgr::InstallHooks();
    engine::BuiltinResources::Clear();
    Table<Config::scenes>(R"(
      records { id: "1-1" path: "Ch1/A" path_env: "Env/A" group: 1 theme: 7 }
      records { id: "1-2" path: "Ch1/B" path_env: "Env/B" group: 2 theme: 7 }
      records { id: "1-3" path: "Ch1/C" path_env: "" group: 2 theme: 8 }
      records { id: "1-4" path: "Ch1/D" path_env: "Env/D" group: 4 theme: 9 }
    )");
    StartStore();
    engine::ContentSystem::Shutdown();
    root = engine::test::FreshFolder("scenes");
    engine::ContentSystem::settings() = engine::ContentSettings{};
    engine::ContentSystem::settings().cacheFolder = root / "cache";
  }
  void TearDown() override {
    engine::ContentSystem::Shutdown();
    engine::ContentSystem::settings() = engine::ContentSettings{};
    if (http) http->Stop();
    http.reset();
    engine::BuiltinResources::Clear();
    SceneMgr::ResetForTesting();
    CoreHooks::updateSceneSetting = nullptr;
    SessionTest::TearDown();
    fs::remove_all(root);
  }

  // The catalog: built-in documents by name and battle scenes by engine address.
  void Content(const std::map<std::string, std::string>& documents, const std::vector<std::string>& scenes) {
    const fs::path assets = root / "assets";
    json list = json::array();
    int n = 0;
    for (const auto& [name, text] : documents) {
      const std::string file = "d" + std::to_string(++n) + ".txt";
      WriteText(assets / "b" / file, text);
      list.push_back({{"address", "Assets/DynamicAssets/SceneSettings/" + name + ".txt"}, {"file", file}, {"type", "text"}});
    }
    for (const std::string& scene : scenes) {
      const std::string file = "s" + std::to_string(++n) + ".json";
      WriteText(assets / "b" / file, json{{"name", scene}, {"objects", json::array()}}.dump());
      list.push_back({{"address", "Assets/" + scene + ".trevik"}, {"file", file}, {"type", "scene"}});
    }
    WriteText(assets / "content.json", json{{"id", "demo"}, {"bundles", {{{"name", "b"}, {"assets", list}}}}}.dump());
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(assets.string() + " " + (root / "site" / "games/demo").string(), &output), 0)
        << output;
    http = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    auto handle = engine::ContentSystem::LoadContentCatalogAsync(http->Url("/games/demo/catalog.json"), "demo");
    ASSERT_TRUE(Pump([&] { return handle.IsDone(); }));
    ASSERT_EQ(handle.Status(), engine::AsyncOperationStatus::Succeeded);
    engine::ContentSystem::Release(handle);
  }

  static void BuiltinVersions(const std::string& text) { engine::BuiltinResources::RegisterText("SceneSettings/version", text); }
  fs::path Download(const std::string& file) const { return fs::path(SceneMgr::downloadPath()) / file; }

  // Runs `routine` on an object of its own until it ends.
  void RunToEnd(engine::Routine routine, const std::function<void()>& whileRunning = {}) {
    auto handle = engine::StartRoutine(std::move(routine));
    if (whileRunning) whileRunning();
    ASSERT_TRUE(Pump([&] { return handle.IsFinished(); }));
  }

  // The main server's answer to the scene-setting request, encoded by protoc.
  void Answer(const std::string& rlt, const std::string& name, std::int64_t version, const std::string& datas) {
    const std::string body = trevik::test::RunTool(
        {TREVIK_PROTOC, "--encode=Msg.SceneSettingA", "-I", TREVIK_MESSAGES_DIR, "msg.proto"},
        "rlt: " + rlt + " name: \"" + name + "\" version: " + std::to_string(version) + " datas: \"" + Escaped(datas) + "\"");
    PushRaw("ae00" + Hex(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));
  }

  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> http;
};

TEST(SceneMgrNames, DocumentNamesAndVersionKeysComeFromTheScenePath) {
  EXPECT_EQ(SceneMgr::DocumentName("Ch1/Forest/Day"), "Ch1.Forest.Day");
  EXPECT_EQ(SceneMgr::VersionKey("Ch1/Forest"), "Ch1.Forest.7z");
  EXPECT_EQ(SceneMgr::SceneAddress(""), "Scenes/FinalScenes/Outside/Empty_Scene");
  EXPECT_EQ(SceneMgr::SceneAddress("x/y"), "Scenes/New Scenes/2uv/x/y");
}

// The built-in list is the first download list; a later line of a key wins, a line without
// "=" or a number is skipped with a warning.
TEST_F(SceneMgrTest, TheBuiltInVersionListStartsTheDownloadList) {
  BuiltinVersions("a.b.7z=3\nc.d.7z=2\r\nno separator\ne.f.7z=abc\ng.h.7z=\na.b.7z=4\n");
  Content({{"a.b", R"({"ScenePath": "local/ab"})"}}, {});
  EXPECT_EQ(SceneMgr::GetSceneSettingVersion("a/b"), 4);
  EXPECT_EQ(SceneMgr::GetSceneSettingLocalVersion("a/b"), 4);
  EXPECT_EQ(SceneMgr::GetSceneSettingVersion("c/d"), 2);
  EXPECT_EQ(SceneMgr::GetSceneSettingVersion("e/f"), 0);
  EXPECT_EQ(log.CountContaining("scene setting version line skipped"), 3u);
  EXPECT_TRUE(log.Contains("Read version from localPath: [SceneSettings/]"));
  EXPECT_TRUE(log.Contains("Cache file version: a.b.7z: 4"));
  EXPECT_TRUE(fs::is_directory(SceneMgr::downloadPath()));
  const auto setting = SceneMgr::GetSceneSetting("a/b");
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->ScenePath, "local/ab");
  EXPECT_TRUE(log.Contains("downloadVersion=4, localVersion=4"));
  EXPECT_TRUE(log.Contains("GetSceneSetting from local"));
  // Without any list every version is 0.
  SceneMgr::ResetForTesting();
  engine::BuiltinResources::Clear();
  EXPECT_EQ(SceneMgr::GetSceneSettingVersion("a/b"), 0);
  EXPECT_EQ(SceneMgr::GetSceneSetting("a/b")->ScenePath, "local/ab");
}

TEST_F(SceneMgrTest, TheNewerDownloadWinsWhenItsFileExistsAndReads) {
  Content({{"a.b", R"({"ScenePath": "local"})"}}, {});
  struct Case {
    const char* name;
    std::int64_t local, download;
    const char* file;  // the downloaded document; null for none
    const char* read;  // ScenePath of the copy read
  };
  const Case cases[] = {
      {"newer download", 3, 5, R"({"ScenePath": "downloaded"})", "downloaded"},
      {"equal versions", 5, 5, R"({"ScenePath": "downloaded"})", "local"},
      {"older download", 6, 5, R"({"ScenePath": "downloaded"})", "local"},
      {"missing file", 3, 5, nullptr, "local"},
      {"broken file", 3, 5, R"({"ScenePath": )", "local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneMgr::ResetForTesting();
    log.lines.clear();
    BuiltinVersions("a.b.7z=" + std::to_string(c.local) + "\n");
    fs::remove_all(SceneMgr::downloadPath());
    WriteText(Download("version.txt"), "a.b.7z=" + std::to_string(c.download) + "\n");
    if (c.file) WriteText(Download("a.b.txt"), c.file);
    const auto setting = SceneMgr::GetSceneSetting("a/b");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->ScenePath, c.read);
    EXPECT_TRUE(log.Contains("Read version from downloadPath: [" + SceneMgr::downloadPath() + "]"));
    EXPECT_TRUE(log.Contains("downloadVersion=" + std::to_string(c.download) + ", localVersion=" + std::to_string(c.local)));
    EXPECT_EQ(log.CountContaining("GetSceneSetting from download: " + std::string(c.file ? c.file : "")),
              c.file && c.local < c.download ? 1u : 0u);
    EXPECT_EQ(log.Count(LogType::Error), std::string(c.name) == "broken file" ? 1u : 0u);
  }
  // No copy at all: none.
  EXPECT_EQ(SceneMgr::GetSceneSetting("z/z"), nullptr);
}

// Preparing reads the document; the engine scene is the empty scene, the battle-scene folder
// with the document's ScenePath, or with the path itself when there is no document.
TEST_F(SceneMgrTest, PreparedScenesLoadAtTheirEngineAddress) {
  Content({{"p.empty", R"({"ScenePath": ""})"}, {"p.xy", R"({"ScenePath": "x/y", "Monsters": [{"id": 3}]})"}},
          {"Scenes/FinalScenes/Outside/Empty_Scene", "Scenes/New Scenes/2uv/x/y", "Scenes/New Scenes/2uv/p/none"});
  struct Case {
    const char* path;
    const char* scene;
    bool document;
  };
  for (const Case& c : {Case{"p/empty", "Scenes/FinalScenes/Outside/Empty_Scene", true},
                        Case{"p/xy", "Scenes/New Scenes/2uv/x/y", true}, Case{"p/none", "Scenes/New Scenes/2uv/p/none", false}}) {
    SCOPED_TRACE(c.path);
    const auto activation = SceneMgr::LoadSceneAsync(c.path);
    ASSERT_NE(activation, nullptr);
    ASSERT_TRUE(Pump([&] { return activation->isDone(); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene);
    EXPECT_EQ(SceneMgr::BattleSceneSetting != nullptr, c.document);
    EXPECT_TRUE(log.Contains(std::string("PrevLoadBattleScene: ") + c.path));
  }
  EXPECT_EQ(SceneMgr::PrevLoadBattleScene("p/xy"), "x/y");
  EXPECT_EQ(SceneMgr::BattleSceneSetting->Monsters.size(), 1u);
  EXPECT_EQ(SceneMgr::PrevLoadBattleScene("p/none"), "p/none");
  EXPECT_EQ(SceneMgr::BattleSceneSetting, nullptr);
  EXPECT_EQ(SceneMgr::LoadSceneAsync("p/missing"), nullptr);
  EXPECT_TRUE(log.Contains("cannot load the scene Scenes/New Scenes/2uv/p/missing"));
}

// The server has a newer document: the request names the key and the download version, the
// archive is stored, the version file rewritten, and the scene loads from the new document.
TEST_F(SceneMgrTest, AnUpdateFromTheServerIsStoredBeforeTheSceneLoads) {
  BuiltinVersions("c.d.7z=1\na.b.7z=3\n");
  Content({{"a.b", R"({"ScenePath": "old"})"}}, {"Scenes/New Scenes/2uv/new", "Scenes/New Scenes/2uv/old"});
  Connect();
  RunToEnd(SceneMgr::AsyncLoadScene("a/b"), [&] {
    const auto frames = FramesUntil("SceneSettingR");
    EXPECT_EQ(ProtocDecode("SceneSettingR", frames.back()["plain"].get<std::string>()), "name: \"a.b.7z\"\nversion: 3\n");
    Answer("NeedUpdate", "a.b.7z", 5, Zip({{"a.b.txt", R"({"ScenePath": "new"})"}, {"extra/more.txt", "more"}}));
  });
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Scenes/New Scenes/2uv/new");
  ASSERT_NE(SceneMgr::BattleSceneSetting, nullptr);
  EXPECT_EQ(SceneMgr::BattleSceneSetting->ScenePath, "new");
  EXPECT_EQ(ReadText(Download("version.txt")), "c.d.7z=1\na.b.7z=5\n");
  EXPECT_EQ(ReadText(Download("extra/more.txt")), "more");
  std::tm at{};
  at.tm_year = 2024 - 1900;
  at.tm_mon = 0;
  at.tm_mday = 2;
  at.tm_hour = 3;
  at.tm_min = 4;
  at.tm_sec = 6;
  at.tm_isdst = -1;
  const auto stamp = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&at)));
  EXPECT_EQ(fs::last_write_time(Download("a.b.txt")), stamp);
  for (const auto& entry : fs::directory_iterator(SceneMgr::downloadPath())) {
    EXPECT_EQ(entry.path().filename().string().find(".unpack"), std::string::npos);
  }

  // A new start reads the download list.
  SceneMgr::ResetForTesting();
  EXPECT_EQ(SceneMgr::GetSceneSettingVersion("a/b"), 5);
  EXPECT_EQ(SceneMgr::GetSceneSetting("a/b")->ScenePath, "new");
}

// Only an update for the key that was asked for is stored; other answers change nothing.
TEST_F(SceneMgrTest, AnswersOtherThanAnUpdateOfTheKeyAskedForChangeNothing) {
  BuiltinVersions("a.b.7z=3\n");
  Connect();
  const std::string archive = Zip({{"a.b.txt", R"({"ScenePath": "new"})"}});
  struct Case {
    const char* rlt;
    const char* name;
  };
  for (const Case& c : {Case{"HasLatest", "a.b.7z"}, Case{"NoTable", "a.b.7z"}, Case{"NeedUpdate", "other.7z"},
                        Case{"NeedUpdate", "../a.b.7z"}}) {
    SCOPED_TRACE(std::string(c.rlt) + " " + c.name);
    RunToEnd(SceneMgr::IE_GetSceneSetting("a/b"), [&] {
      FramesUntil("SceneSettingR");
      Answer(c.rlt, c.name, 5, archive);
    });
    EXPECT_EQ(SceneMgr::GetSceneSettingVersion("a/b"), 3);
    EXPECT_FALSE(fs::exists(Download("a.b.txt")));
    EXPECT_FALSE(fs::exists(Download("version.txt")));
  }
  EXPECT_EQ(log.CountContaining("was not asked for"), 2u);
  // The live room answers from its canned data: the latest, nothing stored.
  engine::GameObject::Create("World")->AddComponent<MockMgr>();
  RunToEnd(SceneMgr::IE_GetSceneSetting("a/b"));
  EXPECT_EQ(SceneMgr::GetSceneSettingVersion("a/b"), 3);
  EXPECT_FALSE(fs::exists(Download("version.txt")));
}

// A refused archive writes nothing, records nothing and keeps the old copy.
TEST_F(SceneMgrTest, UnsafeNamesAndArchivesAreRefusedWhole) {
  BuiltinVersions("a.b.7z=3\n");
  WriteText(Download("a.b.txt"), "old");
  std::vector<ZipEntry> many;
  for (int i = 0; i <= static_cast<int>(SceneArchive::kMaxEntries); ++i) many.push_back({"f" + std::to_string(i) + ".txt", "x"});
  struct Case {
    const char* what;
    std::string name;
    std::string archive;
  };
  const std::string good = Zip({{"a.b.txt", "new"}});
  const Case cases[] = {
      {"escaping entry", "a.b.7z", Zip({{"a.b.txt", "new"}, {"../evil.txt", "evil"}})},
      {"absolute entry", "a.b.7z", Zip({{"a.b.txt", "new"}, {"/tmp/evil.txt", "evil"}})},
      {"link entry", "a.b.7z", Zip({{"a.b.txt", "new"}, {"link.txt", "/etc/passwd", 0, true}})},
      {"too many entries", "a.b.7z", Zip(many)},
      {"one name twice", "a.b.7z", Zip({{"a.b.txt", "new"}, {"a.b.txt", "newer"}})},
      {"too large", "a.b.7z", Zip({{"a.b.txt", "new"}, {"big.bin", "", SceneArchive::kMaxBytes}})},
      {"not a zip", "a.b.7z", "plain text"},
      {"name with a separator", "x/a.b.7z", good},
      {"name with a parent", "..a.b.7z", good},
      {"name with a control character", std::string("a.b\n.7z"), good},
      {"empty name", "", good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.lines.clear();
    EXPECT_FALSE(SceneMgr::UpdateSceneSetting(c.name, 9, c.archive));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(ReadText(Download("a.b.txt")), "old");
    EXPECT_EQ(SceneMgr::GetSceneSettingVersion("a/b"), 3);
    EXPECT_FALSE(fs::exists(Download("version.txt")));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(SceneMgr::downloadPath())) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_FALSE(fs::exists(fs::path(SceneMgr::downloadPath()).parent_path().parent_path() / "evil.txt"));
  }
  // Up to the cap is fine.
  EXPECT_TRUE(
      SceneMgr::UpdateSceneSetting("a.b.7z", 9, Zip({{"a.b.txt", "new"}, {"big.bin", "", SceneArchive::kMaxBytes - 3}})));
  EXPECT_EQ(ReadText(Download("a.b.txt")), "new");
  EXPECT_EQ(ReadText(Download("version.txt")), "a.b.7z=9\n");
}

// One row per group 1, 2, ... until a group has none; later rows of the drawn theme go; the
// engine generator is reseeded from the time before each draw.
TEST_F(SceneMgrTest, ARunTakesOneSceneOfEachGroupUpToTheFirstEmptyGroup) {
  engine::test::RunFrames(37, 1.0 / 30.0);  // a time with a fraction of a millisecond
  const auto seed = static_cast<std::uint32_t>(std::llround(engine::Time::time() * 1000.0));
  const std::vector<std::string> run = SceneMgr::GetScenePath(1);
  // Group 1 holds 1-1 (theme 7), so 1-2 leaves group 2 and 1-3 is drawn; group 3 is empty,
  // so group 4 is never reached.
  EXPECT_EQ(run, (std::vector<std::string>{"Ch1/A;Env/A", "Ch1/C;"}));
  engine::Random expected(seed);
  expected.Range(0, 1);
  EXPECT_EQ(engine::Random::Shared().NextUInt(), expected.NextUInt());

  // Two rows of group 2 with the theme of group 1's only row: the run ends after one entry.
  Table<Config::scenes>(R"(
    records { id: "1-1" path: "A" path_env: "EA" group: 1 theme: 7 }
    records { id: "1-2" path: "B" group: 2 theme: 7 }
    records { id: "1-3" path: "C" group: 2 theme: 7 }
    records { id: "1-4" path: "D" group: 3 theme: 8 }
  )");
  CfgMgr::ResetForTesting();
  StartStore();
  EXPECT_EQ(SceneMgr::GetScenePath(1), std::vector<std::string>{"A;EA"});
}

TEST_F(SceneMgrTest, SceneGroupsAreSavedAndLoaded) {
  SceneMgr::Initialize();
  EXPECT_EQ(SceneMgr::_DictGroupScenes,
            (std::map<std::int32_t, std::vector<std::string>>{{1, {"1-1"}}, {2, {"1-2", "1-3"}}, {4, {"1-4"}}}));
  SceneMgr::_DictGroupScenes = {{1, {"a", "b"}}, {2, {"c"}}};
  SceneMgr::current = "cur";
  SceneMgr::current_env = "env";
  SceneMgr::Save();
  EXPECT_EQ(engine::Prefs::GetString("group_scenes"), "1:a,b;2:c");
  EXPECT_EQ(engine::Prefs::GetString("current_scene"), "cur");
  EXPECT_EQ(engine::Prefs::GetString("current_env"), "env");
  EXPECT_TRUE(log.Contains("1:a,b;2:c"));
  SceneMgr::_DictGroupScenes.clear();
  SceneMgr::current.clear();
  EXPECT_EQ(SceneMgr::GetScenePath("1-1", true), "cur");
  EXPECT_EQ(SceneMgr::current_env, "env");
  EXPECT_EQ(SceneMgr::_DictGroupScenes, (std::map<std::int32_t, std::vector<std::string>>{{1, {"a", "b"}}, {2, {"c"}}}));

  // Nothing saved: the row's paths and the groups as they were.
  engine::Prefs::DeleteAll();
  SceneMgr::Load("1-2");
  EXPECT_EQ(SceneMgr::current, "Ch1/B");
  EXPECT_EQ(SceneMgr::current_env, "Env/B");
  EXPECT_EQ(SceneMgr::_DictGroupScenes.size(), 2u);

  // The by-id choice: the row's path while its group has nothing left, else one id drawn and
  // taken out; an unknown id gives "" and one error.
  SceneMgr::_DictGroupScenes = {{2, {"c"}}};
  EXPECT_EQ(SceneMgr::GetScenePath("1-1", false), "Ch1/A");
  EXPECT_EQ(SceneMgr::GetScenePath("1-2", false), "c");
  EXPECT_TRUE(SceneMgr::_DictGroupScenes[2].empty());
  EXPECT_EQ(SceneMgr::current, "c");
  EXPECT_EQ(SceneMgr::GetScenePath("9-9", false), "");
  EXPECT_TRUE(log.Contains("没找到id[9-9]的数据!"));
  EXPECT_TRUE(log.Contains("GetScenePath 9-9"));
}

// The scene of one level comes from the room's state, as the live-room game model keeps it,
// through the core's hook that the portal, the frame models and the login scene call; a
// stand-alone battle (no live-room game model) takes the stage's own row.
TEST_F(SceneMgrTest, OneLevelsSceneIsTheRoomStatesEntryForIt) {
  const SceneHooksScope hooks;
  const auto lookUp = [](std::int32_t level) { return CoreHooks::scenePath(1, level, false); };
  using Scene = std::pair<std::string, std::string>;
  EXPECT_EQ(lookUp(1), Scene("Ch1/A", "Env/A"));  // no live-room game model: the row "1-1"
  EXPECT_EQ(lookUp(3), Scene("Ch1/C", ""));
  EXPECT_FALSE(log.Contains("path = null"));
  EXPECT_EQ(lookUp(9), Scene("", ""));  // and no row either
  EXPECT_TRUE(log.Contains("the chapter lv [9] path = null"));

  const RoomWithScenes roomState({"Ch1/A;Env/A", "Ch1/C;", "Ch1/D"});
  XFrameModel::m_createInfo = {10000001, 10000002};
  EXPECT_EQ(lookUp(1), Scene("Ch1/A", "Env/A"));
  EXPECT_TRUE(XFrameModel::m_createInfo.empty());  // the frame model forgets what it created
  EXPECT_TRUE(log.Contains("GetScenePath [1-1] Ch1/A;Env/A "));
  EXPECT_EQ(lookUp(2), Scene("Ch1/C", ""));
  EXPECT_EQ(lookUp(3), Scene("Ch1/D", ""));
  log.lines.clear();
  EXPECT_EQ(lookUp(4), Scene("", ""));
  EXPECT_TRUE(log.Contains("the chapter lv [4] path = null"));
}

}  // namespace
}  // namespace XGame::testing
