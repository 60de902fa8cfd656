// The physics step: bodies moving, begin, stay and end notices of triggers and contacts, the
// re-arm by switching off and on, receivers that change the world, the layer matrix.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Layers.h"
#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Heard = std::vector<std::string>;

TEST_F(PhysicsTest, ATriggerSphereMovedThroughABoxBeginsStaysAndEnds) {
  Box("Box", {0, 0, 0});
  SphereCollider* ball = OnBody(Sphere("Ball", {-1.6f, 0, 0}, 0.5f));
  ball->isTrigger = true;
  auto* ears = ball->gameObject()->AddComponent<Listener>();

  // Centre x per step, and what the ball hears in that step (overlap while |x| < 1).
  const std::vector<std::pair<float, std::string>> table = {
      {-1.60f, ""},          {-1.35f, ""},          {-1.10f, ""},          {-0.85f, "enter Box"},
      {-0.60f, "stay Box"},  {-0.35f, "stay Box"},  {-0.10f, "stay Box"},  {0.15f, "stay Box"},
      {0.40f, "stay Box"},   {0.65f, "stay Box"},   {0.90f, "stay Box"},   {1.15f, "exit Box"},
      {1.40f, ""},
  };
  for (const auto& [x, expected] : table) {
    ball->transform().SetPosition({x, 0, 0});
    Step();
    EXPECT_EQ(ears->Take(), expected.empty() ? Heard{} : Heard{expected}) << "at x = " << x;
  }
}

TEST_F(PhysicsTest, TouchingCollidersWithoutABodyAreNeverReported) {
  auto* a = Box("A", {0, 0, 0});
  auto* b = Sphere("B", {0.5f, 0, 0});
  b->isTrigger = true;
  auto* earsA = a->gameObject()->AddComponent<Listener>();
  auto* earsB = b->gameObject()->AddComponent<Listener>();
  Step(3);
  EXPECT_TRUE(earsA->heard.empty());
  EXPECT_TRUE(earsB->heard.empty());
}

TEST_F(PhysicsTest, ContactNoticesCarryPointsAndNormalsTowardTheReceiver) {
  auto* a = OnBody(Sphere("A", {0, 0, 0}, 0.5f));
  auto* b = OnBody(Sphere("B", {0.9f, 0, 0}, 0.5f));
  auto* earsA = a->gameObject()->AddComponent<Listener>();
  auto* earsB = b->gameObject()->AddComponent<Listener>();
  Step();
  EXPECT_EQ(earsA->Take(), Heard{"begin B"});
  EXPECT_EQ(earsB->Take(), Heard{"begin A"});
  ASSERT_FALSE(earsA->collisions.empty());
  const Collision& seenByA = earsA->collisions.back();
  EXPECT_EQ(seenByA.thisCollider, a);
  EXPECT_EQ(seenByA.gameObject(), b->gameObject());
  ASSERT_FALSE(seenByA.contacts.empty());
  ExpectNear(seenByA.normal, {-1, 0, 0});
  ExpectNear(seenByA.contacts[0].point, {0.45f, 0, 0}, 1e-3f);
  EXPECT_NEAR(seenByA.contacts[0].separation, -0.1f, 1e-3f);
  ExpectNear(earsB->collisions.back().normal, {1, 0, 0});

  Step();
  EXPECT_EQ(earsA->Take(), Heard{"touch B"});
  ExpectNear(a->transform().position(), {0, 0, 0}, 0);  // nothing pushes
  ExpectNear(b->transform().position(), {0.9f, 0, 0}, 0);
  b->transform().SetPosition({3, 0, 0});
  Step();
  EXPECT_EQ(earsA->Take(), Heard{"end B"});
  EXPECT_EQ(earsB->Take(), (Heard{"touch A", "end A"}));
}

TEST_F(PhysicsTest, NoticesGoOutEndsFirstThenBeginsThenStaysInObjectOrder) {
  auto* box = Box("Box", {0, 0, 0}, glm::vec3(4));
  auto* ears = box->gameObject()->AddComponent<Listener>();
  std::vector<SphereCollider*> shots;
  for (const char* name : {"P1", "P2", "P3", "P4"}) {
    shots.push_back(OnBody(Sphere(name, {10, 0, 0})));
    shots.back()->isTrigger = true;
  }
  // P3 and P1 come in first; then P4 and P2 come in while P1 leaves.
  shots[2]->transform().SetPosition({1, 0, 0});
  shots[0]->transform().SetPosition({-1, 0, 0});
  Step();
  EXPECT_EQ(ears->Take(), (Heard{"enter P1", "enter P3"}));
  shots[3]->transform().SetPosition({0, 1, 0});
  shots[1]->transform().SetPosition({0, -1, 0});
  shots[0]->transform().SetPosition({10, 0, 0});
  Step();
  EXPECT_EQ(ears->Take(), (Heard{"exit P1", "enter P2", "enter P4", "stay P3"}));
}

TEST_F(PhysicsTest, SwitchingAColliderOffAndOnStartsItsTouchesAfresh) {
  auto* captain = OnBody(Capsule("Captain", {0, 0, 0}));
  auto* monster = OnBody(Capsule("Monster", {0.8f, 0, 0}));
  auto* earsCaptain = captain->gameObject()->AddComponent<Listener>();
  auto* earsMonster = monster->gameObject()->AddComponent<Listener>();
  Step();
  EXPECT_EQ(earsMonster->Take(), Heard{"begin Captain"});
  Step();
  EXPECT_EQ(earsMonster->Take(), Heard{"touch Captain"});

  // The contact window: off and on between two steps.
  monster->SetEnabled(false);
  monster->SetEnabled(true);
  EXPECT_TRUE(earsMonster->heard.empty());  // nothing from an enable
  Step();
  EXPECT_EQ(earsMonster->Take(), (Heard{"end Captain", "begin Captain"}));
  EXPECT_EQ(earsCaptain->Take(), (Heard{"begin Monster", "touch Monster", "end Monster", "begin Monster"}));

  // Off for a whole step.
  monster->SetEnabled(false);
  Step();
  EXPECT_EQ(earsMonster->Take(), Heard{"end Captain"});
  monster->SetEnabled(true);
  Step();
  EXPECT_EQ(earsMonster->Take(), Heard{"begin Captain"});

  // Deactivating the object: the captain hears the end, the monster nothing.
  earsCaptain->Take();
  monster->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(earsCaptain->Take(), Heard{"end Monster"});
  EXPECT_TRUE(earsMonster->heard.empty());
  monster->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(earsCaptain->Take(), Heard{"begin Monster"});
  EXPECT_EQ(earsMonster->Take(), Heard{"begin Captain"});

  // Destroying it: the survivor's end names nothing once the collider is gone.
  World::Destroy(monster->gameObject());
  Step();  // destroyed at the end of this frame, after its step
  EXPECT_EQ(earsCaptain->Take(), Heard{"touch Monster"});
  Step();
  EXPECT_EQ(earsCaptain->Take(), Heard{"end -"});
  Step();
  EXPECT_TRUE(earsCaptain->heard.empty());
}

TEST_F(PhysicsTest, SwitchingTheTriggerFlagOrTheLayerMatrixEndsAndBeginsAnew) {
  Layers::SetName(12, "Leader");
  Layers::SetName(13, "Enemy");
  auto* leader = OnBody(Capsule("Leader", {0, 0, 0}));
  leader->gameObject()->layer = 12;
  auto* enemy = OnBody(Capsule("Enemy", {0.5f, 0, 0}));
  enemy->gameObject()->layer = 13;
  auto* ears = leader->gameObject()->AddComponent<Listener>();

  Physics::IgnoreLayerCollision(13, 12);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 13));
  Step(3);
  EXPECT_TRUE(ears->heard.empty());
  Physics::IgnoreLayerCollision(12, 13, false);
  Step();
  EXPECT_EQ(ears->Take(), Heard{"begin Enemy"});
  enemy->isTrigger = true;
  Step();
  EXPECT_EQ(ears->Take(), (Heard{"end Enemy", "enter Enemy"}));
  // A layer switched at run time counts at the next step.
  enemy->gameObject()->layer = Layers::NameToLayer("Leader");
  Physics::IgnoreLayerCollision(12, 12);
  Step();
  EXPECT_EQ(ears->Take(), Heard{"exit Enemy"});
}

TEST_F(PhysicsTest, ChildCollidersOfABodyReportToTheBodyAndToTheirOwnObject) {
  GameObject* unit = Object("Unit", {0, 0, 0});
  unit->AddComponent<KinematicBody>();
  auto* bodyEars = unit->AddComponent<Listener>();
  SphereCollider* head = Sphere("Head", {0, 1, 0}, 0.5f, unit);
  auto* headEars = head->gameObject()->AddComponent<Listener>();
  BoxCollider* hull = Box("Hull", {0, 0, 0}, glm::vec3(1), unit);  // overlaps the head: same body, no pair
  EXPECT_EQ(head->attachedBody(), unit->GetComponent<KinematicBody>());
  EXPECT_EQ(hull->attachedBody(), unit->GetComponent<KinematicBody>());

  // A body below the unit owns the colliders under it.
  GameObject* turret = Object("Turret", {5, 0, 0}, unit);
  turret->AddComponent<KinematicBody>();
  SphereCollider* gun = Sphere("Gun", {5, 0, 0}, 0.5f, turret);
  EXPECT_EQ(gun->attachedBody(), turret->GetComponent<KinematicBody>());

  Box("Wall", {0, 1.8f, 0});
  Step();
  EXPECT_EQ(headEars->Take(), Heard{"begin Wall"});
  EXPECT_EQ(bodyEars->Take(), Heard{"begin Wall"});
  (void)hull;
}

TEST_F(PhysicsTest, BodiesMoveByTheirVelocityAndCodeThatHoldsThemStill) {
  auto* free = OnBody(Sphere("Free", {0, 0, 0}))->gameObject();
  free->GetComponent<KinematicBody>()->velocity = {2, 0, 0};
  Step();
  ExpectNear(free->transform().position(), {0.04f, 0, 0}, 1e-6f);
  Step(9);
  ExpectNear(free->transform().position(), {0.4f, 0, 0}, 1e-5f);

  // Zeroed every fixed step (pushes never move the unit), and placed by code.
  class Halter : public Component {
   public:
    void FixedUpdate() override { GetBody()->velocity = glm::vec3(0); }
    KinematicBody* GetBody() const { return gameObject()->GetComponent<KinematicBody>(); }
  };
  auto* held = OnBody(Sphere("Held", {0, 0, 5}))->gameObject();
  held->AddComponent<Halter>();
  Step();  // the halter starts
  held->GetComponent<KinematicBody>()->velocity = {3, 0, 0};
  held->transform().SetPosition({1, 0, 5});
  Step(3);
  ExpectNear(held->transform().position(), {1, 0, 5}, 1e-6f);

  // A pinned turret: its velocity zeroed and its position restored every fixed step, while
  // something else (its navigation agent) moves it every frame.
  class Pin : public Component {
   public:
    glm::vec3 at{0.0f};
    void FixedUpdate() override {
      gameObject()->GetComponent<KinematicBody>()->velocity = glm::vec3(0);
      transform().SetPosition(at);
    }
    void Update() override { transform().Translate({0, 0, 0.3f}); }
  };
  auto* turret = OnBody(Sphere("Turret", {0, 0, 9}))->gameObject();
  turret->AddComponent<Pin>()->at = {0, 0, 9};
  auto* turretEars = turret->AddComponent<Listener>();
  auto* mark = Box("Mark", {0, 0, 10.1f});  // touched by a turret 0.2 further on
  mark->isTrigger = true;
  Step(5);
  EXPECT_TRUE(turretEars->heard.empty());
  EXPECT_GT(turret->transform().position().z, 9.2f);  // moved after the step, restored before the next

  // Turning: a quarter turn a second about y for 50 steps.
  auto* spinner = OnBody(Box("Spinner", {0, 0, -9}))->gameObject();
  spinner->GetComponent<KinematicBody>()->angularVelocity = {0, glm::half_pi<float>(), 0};
  Step(50);
  ExpectNear(spinner->transform().forward(), glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1),
             1e-4f);
}

// What a receiver does during a notice counts from the next step; nothing crashes and nothing
// reaches a destroyed component.
TEST_F(PhysicsTest, ReceiversThatChangeTheWorldDuringANotice) {
  auto* trap = Box("Trap", {0, 0, 0}, glm::vec3(2));
  trap->isTrigger = true;
  auto* trapEars = trap->gameObject()->AddComponent<Listener>();
  auto* victim = OnBody(Capsule("Victim", {0, 0, 0}));
  auto* victimEars = victim->gameObject()->AddComponent<Listener>();
  auto* bystander = OnBody(Sphere("Bystander", {0.5f, 0, 0}));
  auto* bystanderEars = bystander->gameObject()->AddComponent<Listener>();
  // The trap's object orders: on entering, destroy the victim at once, switch the bystander
  // off, and put a new trigger where the victim stood.
  SphereCollider* added = nullptr;
  trapEars->hook = [&](const std::string& what, Collider* other) {
    if (what != "enter" || !other) return;
    std::string name = other->objectName();
    if (name == "Victim") World::DestroyImmediate(other->gameObject());
    if (name == "Bystander") {
      bystander->SetEnabled(false);
      added = OnBody(Sphere("Added", {0, 0, 0}));
      added->isTrigger = true;
    }
  };
  Step();
  // The pairs in object order: Trap-Victim first (the victim is gone before its own notice),
  // then Trap-Bystander, then Victim-Bystander (gone), so the bystander heard only the trap.
  EXPECT_EQ(trapEars->Take(), (Heard{"enter Victim", "enter Bystander"}));
  EXPECT_EQ(bystanderEars->Take(), Heard{"enter Trap"});
  (void)victimEars;  // destroyed: never read again
  ASSERT_NE(added, nullptr);
  Step();
  EXPECT_EQ(trapEars->Take(), (Heard{"exit -", "exit Bystander", "enter Added"}));
  // The bystander, switched off but alive, hears its ends; the victim's side of their
  // contact had no begin, its end still comes.
  EXPECT_EQ(bystanderEars->Take(), (Heard{"exit Trap", "end -"}));

  // A receiver that throws is logged; the others on the object still hear.
  class Thrower : public Component, public PhysicsReceiver {
   public:
    void OnTriggerStay(Collider&) override { throw std::runtime_error("the trap jammed"); }
  };
  trap->gameObject()->AddComponent<Thrower>();
  trapEars->gameObject()->AddComponent<Listener>();
  Step();
  EXPECT_TRUE(log.Contains("the trap jammed"));
  EXPECT_EQ(trapEars->Take(), Heard{"stay Added"});
  EXPECT_EQ(trap->gameObject()->GetComponents<Listener>().back()->Take(), Heard{"stay Added"});

  // Destroyed with the end of the frame: still told this step, then nothing.
  trapEars->hook = [&](const std::string& what, Collider* other) {
    if (what == "stay" && other) World::Destroy(trap->gameObject());
  };
  auto* addedEars = added->gameObject()->AddComponent<Listener>();
  Step();
  EXPECT_EQ(addedEars->Take(), Heard{"stay Trap"});
  Step();
  EXPECT_EQ(addedEars->Take(), Heard{"exit -"});
}

TEST_F(PhysicsTest, DisabledReceiversAndReceiversOnDoomedObjectsHearNothing) {
  auto* a = OnBody(Sphere("A", {0, 0, 0}));
  a->isTrigger = true;
  auto* ears = a->gameObject()->AddComponent<Listener>();
  auto* muted = a->gameObject()->AddComponent<Listener>();
  muted->SetEnabled(false);
  GameObject* parent = Object("Parent", {0, 0, 0});
  auto* b = Sphere("B", {0.2f, 0, 0}, 0.5f, parent);
  Heard doomedHeard;  // the listener itself is gone after the frame
  b->gameObject()->AddComponent<Listener>()->hook = [&](const std::string& what, Collider*) {
    doomedHeard.push_back(what);
  };
  World::Destroy(parent);  // its child goes with it at the end of the frame
  Step();
  EXPECT_EQ(ears->Take(), Heard{"enter B"});
  EXPECT_TRUE(muted->heard.empty());
  EXPECT_TRUE(doomedHeard.empty());
}

TEST_F(PhysicsTest, ResizedCollidersCountAtTheNextStep) {
  // A charge widens a capsule; a blast range scales a sphere and a mesh.
  auto* charger = OnBody(Capsule("Charger", {0, 0, 0}, 0.5f, 2.0f));
  auto* ears = charger->gameObject()->AddComponent<Listener>();
  Sphere("Target", {1.5f, 0, 0}, 0.5f);
  Step();
  EXPECT_TRUE(ears->heard.empty());
  charger->SetRadius(1.2f);
  Step();
  EXPECT_EQ(ears->Take(), Heard{"begin Target"});

  auto* blast = OnBody(Sphere("Blast", {0, 0, 10}, 0.5f));
  blast->isTrigger = true;
  auto* blastEars = blast->gameObject()->AddComponent<Listener>();
  Box("Crate", {0, 0, 12});
  Step();
  EXPECT_TRUE(blastEars->heard.empty());
  blast->SetRadius(0.5f * 3.5f);
  Step();
  EXPECT_EQ(blastEars->Take(), Heard{"enter Crate"});

  GameObject* bomb = Object("Bomb", {0, 0, 20});
  bomb->AddComponent<KinematicBody>();
  auto* mesh = bomb->AddComponent<MeshCollider>();
  mesh->SetConvex(true);
  mesh->isTrigger = true;
  mesh->SetGeometry({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                     {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
                    {});
  auto* bombEars = bomb->AddComponent<Listener>();
  Box("Barrel", {0, 0, 21.2f});
  Step();
  EXPECT_TRUE(bombEars->heard.empty());
  bomb->transform().SetLocalScale(glm::vec3(2));
  Step();
  EXPECT_EQ(bombEars->Take(), Heard{"enter Barrel"});
}

TEST_F(PhysicsTest, NonConvexMeshesTouchWithTheirSurface) {
  MeshData::Parts cube;
  cube.positions = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  cube.triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
  auto* room = Object("Room", {0, 0, 0})->AddComponent<MeshCollider>();
  room->SetMesh(MeshData::Create(cube));
  auto* inside = OnBody(Sphere("Inside", {0, 0, 0}, 0.5f));
  auto* onWall = OnBody(Sphere("OnWall", {0, 0, 1.2f}, 0.5f));
  auto* roomEars = room->gameObject()->AddComponent<Listener>();
  Step();
  EXPECT_EQ(roomEars->Take(), Heard{"begin OnWall"});
  (void)inside;
  (void)onWall;
}

TEST_F(PhysicsTest, BadPlacementsAndSizesNeverReachTheStep) {
  auto* good = OnBody(Sphere("Good", {0, 0, 0}));
  auto* ears = good->gameObject()->AddComponent<Listener>();
  auto* lost = Box("Lost", {0.5f, 0, 0});
  lost->transform().SetPosition({std::nanf(""), 0, 0});
  auto* far = Box("Far", {0, 0.5f, 0});
  far->transform().SetLocalScale({std::numeric_limits<float>::infinity(), 1, 1});
  auto* off = Box("OffLayer", {0, 0, 0.5f});
  off->gameObject()->layer = 40;
  Step(3);
  EXPECT_TRUE(ears->heard.empty());
  EXPECT_EQ(log.CountContaining("'Lost' has a world placement or size that is not finite"), 1u);
  EXPECT_EQ(log.CountContaining("'Far' has a world placement or size that is not finite"), 1u);
  EXPECT_EQ(log.CountContaining("'OffLayer' is on a layer outside 0-31"), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3), std::vector<Collider*>{good});

  lost->transform().SetPosition({0.5f, 0, 0});  // back in
  Step();
  EXPECT_EQ(ears->Take(), Heard{"begin Lost"});

  // A body whose velocity is not finite stays where it is, with one error line.
  good->attachedBody()->velocity = {std::numeric_limits<float>::infinity(), 0, 0};
  Step(2);
  ExpectNear(good->transform().position(), {0, 0, 0}, 0);
  EXPECT_EQ(log.CountContaining("'Good' has a velocity that is not finite"), 1u);

  // Sizes of 0 or below are raised, with a warning.
  auto* flat = Sphere("Flat", {0, 0, 30}, 0.0f);
  EXPECT_FLOAT_EQ(flat->radius(), 1e-4f);
  auto* thin = Box("Thin", {0, 0, 40}, {1, -2, 1});
  EXPECT_EQ(thin->size(), glm::vec3(1, 1e-4f, 1));
  auto* stub = Capsule("Stub", {0, 0, 50}, 0.5f, 0.0f);
  EXPECT_FLOAT_EQ(stub->height(), 1e-4f);
  EXPECT_EQ(log.CountContaining("is raised to 0.0001"), 3u);
  Step();
}

TEST_F(PhysicsTest, MeshesThatDoNotHoldTogetherBuildNoShape) {
  auto* ears = OnBody(Sphere("Probe", {0, 0, 0}, 2.0f))->gameObject()->AddComponent<Listener>();
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;
    bool convex;
    const char* complaint;
  };
  const std::vector<Case> cases = {
      {"OutOfRange", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}, false, "triangle index 3 is out of range"},
      {"Ragged", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0}, false, "are not a whole number of triangles"},
      {"RaggedConvex", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1}, true, "are not a whole number"},
      {"NotFinite", {{0, 0, 0}, {1, std::nanf(""), 0}, {0, 1, 0}}, {0, 1, 2}, false, "a vertex is not finite"},
  };
  for (const Case& c : cases) {
    auto* mesh = Object(c.name, {0, 0, 0})->AddComponent<MeshCollider>();
    mesh->SetConvex(c.convex);
    mesh->SetGeometry(c.vertices, c.triangles);
  }
  Step(2);
  EXPECT_TRUE(ears->heard.empty());
  for (const Case& c : cases) {
    EXPECT_EQ(log.CountContaining(std::string("'") + c.name + "': "), 1u) << c.name;
    EXPECT_TRUE(log.Contains(c.complaint)) << c.name;
  }
}

TEST_F(PhysicsTest, TheSameSceneGivesTheSameNoticesInTheSameOrder) {
  auto run = [&] {
    ResetEngine();
    Listener* ears = nullptr;
    std::vector<SphereCollider*> shots;
    for (int i = 0; i < 12; ++i) {
      auto* s = OnBody(Sphere("S" + std::to_string(i), {static_cast<float>(i % 4) * 0.6f, 0, (i / 4) * 0.6f}));
      s->isTrigger = i % 3 == 0;
      s->attachedBody()->velocity = {i % 2 ? 3.0f : -3.0f, 0, 0};
      if (i == 5) ears = s->gameObject()->AddComponent<Listener>();
      shots.push_back(s);
    }
    Step(30);
    return ears->Take();
  };
  Heard first = run();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(run(), first);
}

}  // namespace
