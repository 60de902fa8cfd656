/*
 * Helpers that run JSON operations through the Python reference, build state frames with
 * predictable contents, and set up the configuration store on a temporary folder that is removed
 * again with its owner.
 */
#include "shooter/live/tests/LiveTestSupport.h"

#include <stdlib.h>


#include "shooter/config/CfgMgr.h"
#include "tests/support/Peers.h"

namespace XGame::testing {

nlohmann::json PythonReference(const nlohmann::json& ops) {
  return nlohmann::json::parse(trevik::test::RunTool({TREVIK_PYTHON, TREVIK_LIVE_REFERENCE}, ops.dump()));
}

ReqFrameSync StateFrame(int enemies) {
  ReqFrameSync frame;
  for (int i = 0; i < enemies; ++i) {
    XServerData::FrameState::SceneData::EnemyData enemy;
    enemy.id = 100000001 + i;
    enemy.cid = i % 9;
    // Enemy 3, for example, stands at x 0.75 and z 7.75; these steps are exact in binary floats,
    // so no rounding enters.
    enemy.SetPosition({i * 0.25f, 0.0f, 12.25f - i * 1.5f});
    enemy.SetLocalScale({1.0f, 1.0f, 1.0f});
    // Too large for 32 bits, so a narrowed hit point field would show.
    enemy.hp = 5000000000LL + i;
    frame.s.s.i.push_back(enemy);
  }
  return frame;
}

ShippedTables::ShippedTables() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trevik-live-XXXXXX").string();
  // mkdtemp replaces the X letters in the string itself, so pattern holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  // Clears what an earlier test left before the new dependencies are set; Build comes last because
  // it works from them.
  CfgMgr::ResetForTesting();
  CfgMgr::Dependencies deps;
  deps.persistentDataPath = folder_.string();
  deps.appVersion = "1.0.0";
  CfgMgr::SetDependencies(std::move(deps));
  CfgMgr::Build();
}

ShippedTables::~ShippedTables() {
  CfgMgr::ResetForTesting();
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace XGame::testing
