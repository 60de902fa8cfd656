// A scripted robot as content delivers it: its template names a state graph, which names its
// clips, each in bundles of their own; instantiated through the content system, it idles,
// walks, fires and repeats its fire while a bool holds, calling its gun's methods by name.
#include "engine/anim/AnimationMachine.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/ComponentRegistry.h"

namespace engine::test {
namespace {

// The methods the robot's clips call.
class Gun : public Component {
 public:
  std::vector<std::string> shots;
  std::vector<std::string> steps;
  void Awake() override {
    RegisterMessage("Fire", [this](const std::string& power) { shots.push_back(power); });
    RegisterMessage("Step", [this](const std::string& foot) { steps.push_back(foot); });
  }
};
TREVIK_REGISTER_COMPONENT(Gun, "Test.Gun");

class ContentAnimationTest : public ContentFixture {
 protected:
  void WriteRobot() {
    WriteText(assets / "content.json", R"({
      "id": "robots",
      "bundles": [
        { "name": "robots", "assets": [ { "address": "Robot", "file": "Robot.prefab.json" } ] },
        { "name": "graphs", "assets": [ { "address": "anims/robot", "file": "robot.graph.json" } ] },
        { "name": "clips", "assets": [ { "address": "anims/idle", "file": "idle.clip.json" },
                                       { "address": "anims/walk", "file": "walk.clip.json" },
                                       { "address": "anims/fire", "file": "fire.clip.json" } ] }
      ] })");
    WriteText(assets / "robots" / "Robot.prefab.json", R"({ "name": "Robot",
      "components": [ { "type": "AnimationMachine", "fields": { "graph": { "asset": "anims/robot" } } },
                      { "type": "Test.Gun" } ],
      "children": [ { "name": "Body", "children": [ { "name": "Arm" } ] } ] })");
    WriteText(assets / "graphs" / "robot.graph.json", R"({ "name": "Robot",
      "parameters": [ { "name": "speed", "type": "float" }, { "name": "fire", "type": "trigger" },
                      { "name": "keep_fire", "type": "bool" } ],
      "layers": [ { "name": "Base", "defaultState": "Idle",
        "states": [ { "name": "Idle", "clip": { "asset": "anims/idle" } },
                    { "name": "Walk", "clip": { "asset": "anims/walk" }, "speedParameter": "speed" },
                    { "name": "Fire", "clip": { "asset": "anims/fire" } } ],
        "transitions": [
          { "any": true, "to": "Fire", "conditions": [ { "parameter": "fire" } ] },
          { "from": "Idle", "to": "Walk", "duration": 0.25,
            "conditions": [ { "parameter": "speed", "mode": "greater", "value": 0.1 } ] },
          { "from": "Walk", "to": "Idle", "duration": 0.25,
            "conditions": [ { "parameter": "speed", "mode": "less", "value": 0.1 } ] },
          { "from": "Fire", "to": "Fire", "exitTime": 1, "conditions": [ { "parameter": "keep_fire" } ] },
          { "from": "Fire", "to": "Idle", "exitTime": 1, "duration": 0.125,
            "conditions": [ { "parameter": "keep_fire", "mode": "false" } ] } ] } ] })");
    WriteText(assets / "clips" / "idle.clip.json", R"({ "name": "idle", "length": 2, "loop": true,
      "bindings": [ { "path": "Body", "property": "position.y", "curve": [[0, 0, 0, 0], [1, 0.5, 0, 0], [2, 0, 0, 0]] } ] })");
    WriteText(assets / "clips" / "walk.clip.json", R"({ "name": "walk", "length": 1, "loop": true,
      "bindings": [ { "path": "Body", "property": "position.z", "curve": [[0, 0, 2, 2], [1, 2, 2, 2]] } ],
      "events": [ { "time": 0.25, "method": "Step", "string": "left" }, { "time": 0.75, "method": "Step", "string": "right" } ] })");
    WriteText(assets / "clips" / "fire.clip.json", R"({ "name": "fire", "length": 0.5,
      "bindings": [ { "path": "Body/Arm", "property": "rotation.x", "curve": [[0, 0, 0, 0], [0.5, 0.5, 0, 0]] },
                    { "path": "Body/Arm", "property": "rotation.w", "curve": [[0, 1, 0, 0], [0.5, 0.8660254, 0, 0]] } ],
      "events": [ { "time": 0.25, "method": "Fire", "int": 3 } ] })");
    Build("games/robots");
    Serve();
    auto handle = ContentSystem::LoadContentCatalogAsync(server->Url("/games/robots/catalog.json"));
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    ContentSystem::Release(handle);
  }
};

TEST_F(ContentAnimationTest, AScriptedRobotIdlesWalksAndFiresAsItsContentSays) {
  WriteRobot();
  auto handle = ContentSystem::InstantiateAsync("Robot");
  ASSERT_TRUE(Finish(handle));
  ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
  GameObject* robot = handle.Result().get();
  auto* machine = robot->GetComponent<AnimationMachine>();
  auto* gun = robot->GetComponent<Gun>();
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(machine->graph(), nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  Transform& body = robot->transform().Find("Body")->gameObject()->transform();
  Transform& arm = robot->transform().Find("Body/Arm")->gameObject()->transform();

  // From the start of the idle state (the instance may have stepped in the frame it was
  // made): a placed state holds for one frame, then half of the idle loop passes.
  constexpr double dt = 0.0625;
  machine->Play("Idle", 0, 0);
  RunFrames(1 + 16, dt);
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Idle");
  EXPECT_FLOAT_EQ(body.localPosition().y, 0.5f);

  // Walking at speed 1, then at speed 2 (the speed parameter doubles the walk).
  machine->SetFloat("speed", 1);
  RunFrames(1, dt);
  EXPECT_TRUE(machine->IsInTransition(0));
  RunFrames(4, dt);
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Walk");
  EXPECT_FLOAT_EQ(machine->GetCurrentStateInfo(0).normalizedTime, 0.25f);
  EXPECT_THAT(gun->steps, ::testing::ElementsAre("left"));
  RunFrames(12, dt);  // to 1.0 of the walk
  EXPECT_THAT(gun->steps, ::testing::ElementsAre("left", "right"));
  EXPECT_NEAR(body.localPosition().z, 0, 1e-5);  // the loop's start again
  machine->SetFloat("speed", 2);
  RunFrames(4, dt);
  EXPECT_FLOAT_EQ(machine->GetCurrentStateInfo(0).normalizedTime, 1.5f);
  EXPECT_FLOAT_EQ(machine->GetCurrentStateInfo(0).speed, 2);
  EXPECT_NEAR(body.localPosition().z, 1, 1e-5);

  // One shot: the fire clip turns the arm and calls Fire a quarter second in, then the
  // robot goes back to idling and, still at speed, walking.
  machine->SetTrigger("fire");
  RunFrames(1, dt);
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Fire");
  RunFrames(3, dt);
  EXPECT_TRUE(gun->shots.empty());
  RunFrames(1, dt);
  EXPECT_THAT(gun->shots, ::testing::ElementsAre("3"));
  RunFrames(4, dt);  // the clip's end: the arm at 60°
  EXPECT_NEAR(glm::degrees(glm::angle(arm.localRotation())), 60, 1e-3);
  EXPECT_TRUE(machine->IsInTransition(0));
  EXPECT_EQ(machine->GetNextStateInfo(0).name, "Idle");
  RunFrames(2, dt);
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Idle");
  RunFrames(1, dt);
  EXPECT_EQ(machine->GetNextStateInfo(0).name, "Walk");

  // A cross-fade runs to its end before the layer's transitions are checked again.
  machine->SetTrigger("fire");
  RunFrames(4, dt);
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Walk");
  EXPECT_TRUE(machine->GetBool("fire"));

  // Held fire: the state enters itself at every end and fires each time.
  machine->SetBool("keep_fire", true);
  RunFrames(1 + 8 * 3, dt);  // three shots of 0.5 s, and the fourth entry
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Fire");
  EXPECT_EQ(gun->shots.size(), 4u);
  machine->SetBool("keep_fire", false);
  RunFrames(8 + 2, dt);  // the fourth shot, then back to idle
  EXPECT_EQ(machine->GetCurrentStateInfo(0).name, "Idle");
  EXPECT_EQ(gun->shots.size(), 5u);
  EXPECT_EQ(log.Count(LogType::Warning), 0u);

  EXPECT_TRUE(ContentSystem::ReleaseInstance(robot));
  RunFrames(1);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace engine::test
