// Scene-layout documents read from JSON: key mapping and defaults, the lookups, the trap
// arguments, and bad input.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TestSupport.h"
#include "shooter/battle/scene/SceneSetting.h"
#include "tests/support/Peers.h"

namespace {

using engine::LogType;
using XGame::SceneSetting;

// A failed parse is reported with the document's text, but EXPECT does not stop the test, so null
// still reaches the caller, which dereferences it. Use this for documents that must parse; the
// cases that expect null call Parse directly.
std::unique_ptr<SceneSetting> Read(const std::string& text) {
  auto setting = SceneSetting::Parse(text);
  EXPECT_NE(setting, nullptr) << text;
  return setting;
}

TEST(SceneSettingTest, ADocumentOfOnlyAScenePathPlacesNothing) {
  // The capture has to exist before Read, or lines logged while parsing would escape the count at
  // the end.
  engine::test::LogCapture log;
  const auto setting = Read(R"({"ScenePath": "x/y"})");
  EXPECT_EQ(setting->ScenePath, "x/y");
  EXPECT_EQ(setting->Leader.leaderPos, glm::vec3(0.0f));
  EXPECT_EQ(setting->Leader.moveDir, glm::vec3(0.0f));
  EXPECT_EQ(setting->Leader.leaderRotationY, 0.0f);
  EXPECT_TRUE(setting->Obts.empty() && setting->Monsters.empty() && setting->MiniBosses.empty() &&
              setting->Bosses.empty() && setting->RoleJs.empty() && setting->Props.empty() &&
              setting->XianJing.empty() && setting->NPC.empty() && setting->Grasses.empty() &&
              setting->Waves.empty() && setting->MonsterPoints.empty() && setting->MonsterPrefabInfos.empty());
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// Keys are exact and case-sensitive; unknown ones are ignored, absent ones keep defaults; a
// vector's missing axis reads 0; enumerations are integers; `patrolRadios` as spelled.
TEST(SceneSettingTest, KeysMapOntoTheRecordsByTheirExactNames) {
  // Near misses sit beside real keys, each with a value that would show if it were matched:
  // "scenepath" for ScenePath, "patrolRadius" 9 beside "patrolRadios" 2.5, and "Scale" for scale.
  const auto setting = Read(R"({
    "FilePath": "f", "scenepath": "ignored", "Extra": {"deep": [1, 2]},
    "Leader": {"leaderPos": {"x": 1, "y": 2.5, "z": -3}, "moveDir": {"z": 1}, "leaderRotationY": 90},
    "Monsters": [{"id": 4, "cfgId": 1001, "patrolRadios": 2.5, "patrolRadius": 9, "trackPlayer": true,
                  "beatBack": true, "tag": 2, "position": {"x": 1, "y": 0, "z": 1}, "Scale": {"x": 5}}],
    "RoleJs": [{"id": 8, "roleID": 3, "roleType": 3, "fixedRoleId": true}],
    "XianJing": [{"type": 2, "args": [0.5, 1]}],
    "Waves": [{"name": "w1", "Monsters": [{"id": 5}]}],
    "MonsterPrefabInfos": [{"name": "Bat", "type": 3, "path": "bat"}]
  })");
  EXPECT_EQ(setting->FilePath, "f");
  EXPECT_EQ(setting->ScenePath, "");
  EXPECT_EQ(setting->Leader.leaderPos, glm::vec3(1.0f, 2.5f, -3.0f));
  EXPECT_EQ(setting->Leader.moveDir, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(setting->Leader.leaderRotationY, 90.0f);
  // ASSERT rather than EXPECT, because indexing an empty vector on the next line would be
  // undefined behaviour.
  ASSERT_EQ(setting->Monsters.size(), 1u);
  const auto& m = setting->Monsters[0];
  EXPECT_EQ(m.id, 4);
  EXPECT_EQ(m.cfgId, 1001);
  EXPECT_EQ(m.patrolRadios, 2.5f);
  EXPECT_TRUE(m.trackPlayer && m.beatBack && !m.followPlayer);
  EXPECT_EQ(m.tag, 2);
  // "Scale" with x 5 does not match, so the default shows: zero, not one. A layout that wants its
  // objects at natural size has to write the scale out.
  EXPECT_EQ(m.scale, glm::vec3(0.0f));
  ASSERT_EQ(setting->RoleJs.size(), 1u);
  // The document stores the enumeration as a bare integer, 3 for Gold here, so renumbering the
  // enumerators would change the meaning of existing layouts.
  EXPECT_EQ(setting->RoleJs[0].roleType, XGame::PropRoleType::Gold);
  EXPECT_TRUE(setting->RoleJs[0].fixedRoleId);
  ASSERT_EQ(setting->XianJing.size(), 1u);
  EXPECT_EQ(setting->XianJing[0].type, XGame::XJType::PenHuo);
  // A wave without some lists has them empty.
  ASSERT_EQ(setting->Waves.size(), 1u);
  EXPECT_EQ(setting->Waves[0].Monsters.size(), 1u);
  EXPECT_TRUE(setting->Waves[0].RoleJs.empty() && setting->Waves[0].Props.empty() && setting->Waves[0].Bosses.empty());
  ASSERT_EQ(setting->MonsterPrefabInfos.size(), 1u);
  EXPECT_EQ(setting->MonsterPrefabInfos[0].type, XGame::MonsterPrefabType::Prop);
}

TEST(SceneSettingTest, NonAsciiNamesWrittenByPythonReadBack) {
  const std::string text = trevik::test::RunTool(
      {TREVIK_PYTHON, "-c",
       "import json,sys; sys.stdout.buffer.write(json.dumps({'ScenePath': '关卡/森林', 'MonsterPrefabInfos': "
       "[{'name': '蝙蝠', 'cfgId': 7}]}, ensure_ascii=False).encode('utf-8'))"},
      "");
  const auto setting = Read(text);
  EXPECT_EQ(setting->ScenePath, "关卡/森林");
  ASSERT_NE(setting->GetMonsterPrefab("蝙蝠"), nullptr);
  EXPECT_EQ(setting->GetMonsterPrefab("蝙蝠")->cfgId, 7);
}

TEST(SceneSettingTest, LookupsSearchTheTopLevelFirstThenTheWavesInOrder) {
  engine::test::LogCapture log;
  // Each cfgId encodes where its record sits: the id, then the wave number, or 0 for the top
  // level. 12 is id 1 in wave 2, and 61 and 62 are id 6 in waves 1 and 2, so the cfgId found tells
  // which duplicate won.
  const auto setting = Read(R"({
    "Monsters": [{"id": 1, "cfgId": 10}],
    "MiniBosses": [{"id": 2, "cfgId": 20}],
    "Waves": [{"Monsters": [{"id": 6, "cfgId": 61}], "Bosses": [{"id": 3, "cfgId": 31}]},
              {"Monsters": [{"id": 1, "cfgId": 12}, {"id": 6, "cfgId": 62}]},
              {"Monsters": [{"id": 9, "cfgId": 93}], "MiniBosses": [{"id": 4, "cfgId": 43}]}],
    "MonsterPoints": [{"position": {"x": 1}}, {"position": {"x": 2}}],
    "MonsterPrefabInfos": [{"name": "Bat", "cfgId": 1}, {"name": "bat", "cfgId": 2}, {"name": "Bat", "cfgId": 3}]
  })");
  EXPECT_EQ(setting->GetMonsterInfoByID(1)->cfgId, 10);  // top level over wave 2
  EXPECT_EQ(setting->GetMonsterInfoByID(6)->cfgId, 61);  // wave 1 over wave 2
  EXPECT_EQ(setting->GetMonsterInfoByID(9)->cfgId, 93);  // only in wave 3
  EXPECT_EQ(setting->GetMiniBossInfoById(4)->cfgId, 43);
  EXPECT_EQ(setting->GetBossInfoById(3)->cfgId, 31);
  // Checked before the misses below, since those do log.
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u);

  // Each lookup searches the lists of its own kind: id 2 exists, but under MiniBosses.
  EXPECT_EQ(setting->GetMonsterInfoByID(2), nullptr);  // a mini boss, not a monster
  EXPECT_EQ(setting->GetMiniBossInfoById(77), nullptr);
  EXPECT_EQ(setting->GetBossInfoById(78), nullptr);
  // The severities differ by kind: a missing mini boss is a warning, a missing monster or boss an
  // error. The monster line says GetMonsterById, not the method's own name.
  for (const auto& [text, type] : {std::pair{"GetMonsterById 2 = null", LogType::Error},
                                   std::pair{"GetMiniBossInfoById 77 = null", LogType::Warning},
                                   std::pair{"GetBossInfoById 78 = null", LogType::Error}}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(log.CountContaining(text), 1u);
    // CountContaining matches by substring and says nothing of the severity, so the lines are
    // walked to find the exact text and check its type.
    for (const auto& line : log.lines) {
      if (line.text == text) {
        EXPECT_EQ(line.type, type);
      }
    }
  }

  const std::size_t before = log.lines.size();
  // Points are looked up by zero-based index: 1 is the second point, 2 equals the size and is
  // already out of range, and a negative index gives null too.
  EXPECT_EQ(setting->GetMonsterPoint(1)->position.x, 2.0f);
  EXPECT_EQ(setting->GetMonsterPoint(2), nullptr);
  EXPECT_EQ(setting->GetMonsterPoint(-1), nullptr);
  // Of the two entries named "Bat", cfgId 1 and 3, the first wins; "bat" is a separate name and
  // "BAT" matches none.
  EXPECT_EQ(setting->GetMonsterPrefab("Bat")->cfgId, 1);
  EXPECT_EQ(setting->GetMonsterPrefab("bat")->cfgId, 2);
  EXPECT_EQ(setting->GetMonsterPrefab("BAT"), nullptr);
  EXPECT_EQ(log.lines.size(), before);  // these lookups log nothing
}

TEST(SceneSettingTest, TrapArgumentsAreReadByPositionForTheirType) {
  XGame::XJInfo saw;
  saw.type = XGame::XJType::JuChi;
  // A saw takes six values; the seventh, 99, is surplus and does not make the read fail.
  saw.args = {1.5f, 2.0f, 90.0f, 0.2f, 3.1f, 0.8f, 99.0f};
  // std::get throws when the variant holds another alternative, so this line also checks that the
  // type selected the right argument struct.
  const auto juChi = std::get<XGame::JuChiArgs>(*saw.ReadArgs());
  EXPECT_EQ(juChi.Size, 1.5f);
  EXPECT_EQ(juChi.MoveSpeed, 2.0f);
  EXPECT_EQ(juChi.RotateSpeed, 90.0f);
  // Times for this trap become whole numbers, rounded up: 0.2 gives 1 and 3.1 gives 4. Truncation
  // would give 0 and 3.
  EXPECT_EQ(juChi.StartDelayTime, 1);
  EXPECT_EQ(juChi.Interval, 4);
  EXPECT_EQ(juChi.LiefengScaleZ, 0.8f);

  XGame::XJInfo spikes;
  // No type is set here: a default XJInfo is read as JianCi.
  spikes.args = {0.1f, 2.0f, -1.5f};
  const auto jianCi = std::get<XGame::JianCiArgs>(*spikes.ReadArgs());
  EXPECT_EQ(jianCi.StartDelay, 1);
  EXPECT_EQ(jianCi.ActiveDuration, 2);
  // Rounding goes towards positive infinity, not away from zero, so -1.5 becomes -1, while 0.1
  // becomes 1 and 2.0 stays 2.
  EXPECT_EQ(jianCi.DeactiveDuration, -1);

  XGame::XJInfo jet;
  jet.type = XGame::XJType::PenHuo;
  jet.args = {0.25f, 1.75f};
  const auto penHuo = std::get<XGame::PenHuoArgs>(*jet.ReadArgs());
  // Unlike the other two traps' times, these delays keep their fractions.
  EXPECT_EQ(penHuo.TriggerDelay, 0.25f);
  EXPECT_EQ(penHuo.OffDelay, 1.75f);

  // Too few values, or an unknown type: none, one error line each.
  engine::test::LogCapture log;
  // Each list is cut to one value below what its type needs: five of six, two of three, one of
  // two.
  saw.args.resize(5);
  spikes.args.resize(2);
  jet.args.resize(1);
  XGame::XJInfo unknown;
  unknown.type = static_cast<XGame::XJType>(7);
  // Six values would satisfy each of the three types read above, so the refusal can come only from
  // the type.
  unknown.args = {1, 2, 3, 4, 5, 6};
  for (const XGame::XJInfo* trap : {&saw, &spikes, &jet, &unknown}) EXPECT_FALSE(trap->ReadArgs());
  EXPECT_EQ(log.Count(LogType::Error), 4u);
}

// Text that is not a JSON object is no document (one error line); a member of the wrong kind
// keeps its default with one error line and the rest is read; text that is not UTF-8 in a
// string is read with U+FFFD in its place.
TEST(SceneSettingTest, BadInputIsRefusedOrKeepsTheDefault) {
  {
    engine::test::LogCapture log;
    // The byte 0xFF never occurs in valid UTF-8. It is replaced by U+FFFD, which is the three
    // bytes EF BF BD, and this counts as a repair, not an error.
    const auto setting = SceneSetting::Parse("{\"ScenePath\": \"a\xff\"}", "doc");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->ScenePath, "a\xEF\xBF\xBD");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
  }
  // The first text is cut off; the other two are valid JSON whose root is an array or a string, so
  // a successful JSON parse alone is not enough.
  for (const std::string& text : {std::string("{\"ScenePath\": "), std::string("[1, 2]"), std::string("\"x\"")}) {
    SCOPED_TRACE(text);
    engine::test::LogCapture log;
    EXPECT_EQ(SceneSetting::Parse(text, "doc"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // The second argument of Parse names the document in the error line.
    EXPECT_TRUE(log.Contains("doc is not a scene setting"));
  }
  engine::test::LogCapture log;
  // Three members have the wrong kind, giving the three errors counted below: ScenePath is a
  // number, leaderPos.x a string, and the obstacle's position an array.
  const auto setting = Read(R"({"ScenePath": 5, "Leader": {"leaderPos": {"x": "1", "y": 2}},
                               "Monsters": [{"id": 1}], "Obts": [{"position": [1, 2, 3]}]})");
  EXPECT_EQ(setting->ScenePath, "");
  // One bad axis rejects the whole vector: y was a valid 2, yet the result is (0, 0, 0) and not
  // (0, 2, 0).
  EXPECT_EQ(setting->Leader.leaderPos, glm::vec3(0.0f));
  // A bad member does not drop its record: the obstacle stays in the list with a default position.
  ASSERT_EQ(setting->Obts.size(), 1u);
  EXPECT_EQ(setting->Obts[0].position, glm::vec3(0.0f));
  EXPECT_EQ(setting->Monsters.size(), 1u);
  EXPECT_EQ(log.Count(LogType::Error), 3u);
}

}  // namespace
