// The script facade's core: truthiness, typed access, set, validity, calls by name, lookups,
// import, log and the Node wrapper.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "ludo/toolkit/ZIndex.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {
namespace {

// Gives each test a freshly reset engine and takes down what the test put into shared state: the
// shell hooks and the objects of the world.
class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::test::ResetEngine(); }
  void TearDown() override {
    // The hooks are static and the lambdas set below refer to things of one test: a local app
    // object, or a game object that is about to be destroyed. Left in place, they would hand
    // dangling pointers to the next test.
    cc::ShellHooks::rootNode = nullptr;
    cc::ShellHooks::appFactory = nullptr;
    engine::World::DestroyAll();
  }
};

TEST_F(FacadeTest, JsonAndBoxedTruthiness) {
  // Numbers count as true above zero, so -1 is false. 1e-50 is false too, as it is once narrowed
  // to float, where it becomes 0; 1e300 and -1e300 become infinities and keep their sign. Text
  // goes by emptiness, so "0" is true, and containers are true even when empty.
  JsonValue j = JsonValue::parse(R"({"a":0,"b":"0","c":-1,"d":1.5,"e":"","f":false,"g":{},"h":[],"i":5000000000,
                                     "tiny":1e-50,"huge":1e300,"neg":-1e300})");
  struct Case {
    const char* key;
    bool truthy;
  } cases[] = {{"a", false}, {"b", true},    {"c", false},   {"d", true},   {"e", false},    {"f", false},
               {"g", true},  {"h", true},    {"i", true},    {"absent", false}, {"tiny", false}, {"huge", true},
               {"neg", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(cc::check(j, c.key), c.truthy);
    // Both routes must agree, also for an absent key: what get returns for it has to be acceptable
    // to check.
    EXPECT_EQ(cc::check(j.get(c.key)), c.truthy);
  }
  EXPECT_TRUE(cc::check(JsonValue::parse("-5000000000")));  // a 64-bit integer, whatever its sign
  EXPECT_TRUE(cc::check(JsonValue::uninitialised()));

  // For a boxed number the stored type matters. An int32 or a double goes by its value, but a
  // float32 0 and an int64 -3 are both true. Boxed JSON follows the JSON rules, so a boxed JSON 0
  // is false.
  struct BoxedCase {
    const char* what;
    Boxed value;
    bool truthy;
  } boxed[] = {{"float32 0", Boxed(0.0f), true},      {"int64 -3", Boxed(std::int64_t{-3}), true},
               {"double -0.5", Boxed(-0.5), false},   {"double 1e-50", Boxed(1e-50), false},
               {"int32 0", Boxed(0), false},          {"int32 2", Boxed(2), true},
               {"empty text", Boxed(""), false},      {"bool false", Boxed(false), false},
               {"empty", Boxed(), false},             {"JSON 0", Boxed(JsonValue(0)), false}};
  for (const BoxedCase& c : boxed) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cc::check(c.value), c.truthy);
  }
  Hashtable table{{"off", Boxed(false)}, {"on", Boxed(1)}};
  EXPECT_FALSE(cc::check(table, "absent"));
  EXPECT_FALSE(cc::check(table, "off"));
  EXPECT_TRUE(cc::check(table, "on"));
  EXPECT_FALSE(cc::check(std::string()));
  EXPECT_FALSE(cc::check(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(cc::check("x"));
  // A plain float goes by its value; the same 0.0f inside a Boxed is true.
  EXPECT_FALSE(cc::check(0.0f));
  EXPECT_FALSE(cc::check(-1));
}

TEST_F(FacadeTest, ValueCheckWithIntegerAndTheirErrors) {
  JsonValue j = JsonValue::parse(R"({"a":0,"n":7,"s":"12","x":2.5,"o":{},"t":"seven","nul":null,"big":5000000000})");
  EXPECT_EQ(cc::value(j, "a", 7), 7);  // a present 0 gives the default
  EXPECT_EQ(cc::value(j, "n", 1), 7);
  EXPECT_EQ(cc::value(j, "s", "def"), "12");
  // The type of the default picks the type that is read, so an int64 default is needed to get a
  // number beyond the int range.
  EXPECT_EQ(cc::value(j, "big", std::int64_t{0}), 5000000000);
  EXPECT_EQ(cc::value(j, "n", std::int64_t{0}), 7);  // widening
  // value doesn't parse: the text "12" asked for as an int raises, though check below converts the
  // same text. The other direction, 7 as text, raises too.
  EXPECT_THROW(cc::value(j, "s", 1), cc::InvalidCastError);
  EXPECT_THROW(cc::value(j, "n", std::string()), cc::InvalidCastError);

  EXPECT_TRUE(cc::check(j, "n", 7));
  EXPECT_TRUE(cc::check(j, "s", 12));    // numeric text converts
  // Half goes to the even neighbour, so 2.5 gives 2, where rounding up would give 3 and fail the
  // comparison.
  EXPECT_TRUE(cc::check(j, "x", 2));     // 2.5 rounds to even
  EXPECT_FALSE(cc::check(j, "absent", 0));
  EXPECT_FALSE(cc::check(j, "nul", 0));  // before any conversion
  EXPECT_THROW(cc::check(j, "o", 0), JsonKindError);
  EXPECT_THROW(cc::check(j, "t", 0), JsonKindError);
  // 5000000000 is above the int maximum of 2147483647 and raises instead of wrapping round.
  EXPECT_THROW(cc::check(j, "big", 0), JsonKindError);

  // A default-constructed JsonValue refers to nothing. Reading, comparing and setting through it
  // raise, and isValid is the one call here that answers false instead.
  JsonValue none;
  EXPECT_THROW(cc::check(none, "a"), JsonNullReference);
  EXPECT_THROW(cc::check(none, "a", 1), JsonNullReference);
  EXPECT_THROW(cc::value(none, "a", 1), JsonNullReference);
  EXPECT_THROW(cc::set(none, "a", Boxed(1)), JsonNullReference);
  EXPECT_FALSE(cc::isValid(none, "a"));
  EXPECT_THROW(cc::check(JsonValue::parse("[1]"), "a"), JsonKindError);
}

TEST_F(FacadeTest, SetStoresWhatItCanAndRefusesTheRest) {
  JsonValue j = JsonValue::object();
  JsonValue shared = JsonValue::parse("[1]");
  cc::set(j, "i", Boxed(3));
  cc::set(j, "l", Boxed(std::int64_t{5000000000}));
  cc::set(j, "b", Boxed(true));
  cc::set(j, "s", Boxed("x"));
  cc::set(j, "j", Boxed(shared));
  cc::set(j, "i", Boxed(4));  // replaced in place
  EXPECT_EQ(j.toJson(), R"({"i":4,"l":5000000000,"b":true,"s":"x","j":[1]})");
  // The array is stored by reference: the element and the caller's value are the same node, so a
  // change through one shows in the other.
  EXPECT_TRUE(j.get("j").isSame(shared));
  EXPECT_TRUE(j.get("l").isLong());

  // A known value goes in first, so that the refused calls below can be shown to leave it
  // untouched.
  cc::set(j, "d", Boxed(1));
  try {
    cc::set(j, "d", Boxed(2.5));
    ADD_FAILURE() << "a double was stored";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "set type=Double");
  }
  EXPECT_THROW(cc::set(j, "d", Boxed(1.5f)), std::invalid_argument);
  EXPECT_EQ(j.get("d").asInt(), 1);
  // An empty box raises a different error from an unsupported type, and the old value stays here
  // as well.
  EXPECT_THROW(cc::set(j, "d", Boxed()), JsonNullReference);
  EXPECT_EQ(j.get("d").asInt(), 1);
}

TEST_F(FacadeTest, Validity) {
  // The exact lower-case text "null" counts as invalid, whether it is boxed text or a JSON string;
  // "Null" is ordinary text.
  EXPECT_FALSE(cc::isValid(Boxed("null")));
  EXPECT_TRUE(cc::isValid(Boxed("Null")));
  EXPECT_FALSE(cc::isValid(Boxed()));
  EXPECT_FALSE(cc::isValid(Boxed(JsonValue::parse(R"("null")"))));
  EXPECT_TRUE(cc::isValid(Boxed(0)));
  engine::GameObject* go = engine::GameObject::Create("seat");
  auto* placement = go->AddComponent<engine::CanvasPlacement>();
  engine::Ref<engine::GameObject> ref(go);
  engine::Ref<engine::CanvasPlacement> component(placement);
  Boxed boxed(go);
  EXPECT_TRUE(cc::isValid(ref));
  EXPECT_TRUE(cc::isValid(boxed));
  // Destruction takes effect at the end of the frame, so one frame has to run before the handles
  // turn invalid. From then on the raw pointers go and placement must not be used, while the Refs
  // and the Boxed can still be asked.
  engine::World::Destroy(go);
  engine::test::RunFrames(1);
  EXPECT_FALSE(cc::isValid(ref));
  EXPECT_FALSE(cc::isValid(component));
  EXPECT_FALSE(cc::isValid(boxed));
  JsonValue j = JsonValue::parse(R"({"a":null,"b":0})");
  EXPECT_FALSE(cc::isValid(j, "a"));
  EXPECT_TRUE(cc::isValid(j, "b"));
  EXPECT_FALSE(cc::isValid(j, "c"));
}

// Script classes reached by name.
class BaseScript : public engine::Component {
 public:
  int created = 0;
  // Null data adds 100 and real data adds its "n", so the total tells which of the two kinds of
  // call arrived: 3 + 100 = 103 further down.
  void onCreate(JsonValue data) { created += data ? data.get("n").asInt() : 100; }
  std::string describe() const { return "base"; }
};
class LobbyScript : public BaseScript {
 public:
  int sum(std::int32_t a, std::int64_t b) { return static_cast<int>(a + b); }
  void fail() { throw std::runtime_error("broken"); }
  // Two overloads with empty bodies, there so that one name has two registered methods.
  void twice(std::int32_t) {}
  void twice(std::string) {}
};
// Inherits every method of LobbyScript but has no entry of its own in the method registry.
class UnregisteredScript : public LobbyScript {};

// Runs during static initialisation, so the methods are registered before any test body starts.
// The variable exists to trigger the lambda, hence maybe_unused.
[[maybe_unused]] const bool kRegistered = [] {
  cc::Methods<BaseScript>::add("onCreate", &BaseScript::onCreate);
  cc::Methods<BaseScript>::add("describe", &BaseScript::describe);
  // Links the two method tables. C++ inheritance alone isn't enough for the lookup, so without
  // this line "onCreate" and "describe" would not be found on a LobbyScript.
  cc::Methods<LobbyScript>::base<BaseScript>();
  cc::Methods<LobbyScript>::add("sum", &LobbyScript::sum);
  cc::Methods<LobbyScript>::add("fail", &LobbyScript::fail);
  // The template arguments are spelled out because the address of an overloaded method can't be
  // deduced.
  cc::Methods<LobbyScript>::add<void, LobbyScript, std::int32_t>("twice", &LobbyScript::twice);
  cc::Methods<LobbyScript>::add<void, LobbyScript, std::string>("twice", &LobbyScript::twice);
  return true;
}();

TEST_F(FacadeTest, CallsByName) {
  auto* script = engine::GameObject::Create("Canvas")->AddComponent<LobbyScript>();
  // With the static type reduced to Component, a lookup can succeed just through the object's
  // run-time type.
  engine::Component* asComponent = script;
  // Inherited methods through the run-time type.
  EXPECT_TRUE(cc::GetMethod(asComponent, "onCreate"));
  cc::CallMethod(asComponent, "onCreate", {JsonValue::parse(R"({"n":3})")});
  // The empty box reaches onCreate as a null JsonValue and takes the 100 branch.
  cc::CallMethod(asComponent, "onCreate", {Boxed()});
  EXPECT_EQ(script->created, 103);
  EXPECT_EQ(cc::CallMethod(asComponent, "describe").toText(), "base");
  // The sum 5000000002 doesn't fit an int. Narrowing takes off 2^32 and leaves 705032706, and the
  // expected text is built with the same cast.
  EXPECT_EQ(cc::CallMethod(asComponent, "sum", {2, std::int64_t{5000000000}}).toText(), std::to_string(static_cast<int>(5000000002)));
  // Names match exactly; a missing one calls nothing.
  EXPECT_FALSE(cc::GetMethod(asComponent, "OnCreate"));
  EXPECT_TRUE(cc::CallMethod(asComponent, "missing", {1}).isEmpty());
  EXPECT_FALSE(cc::GetMethod(static_cast<engine::Component*>(nullptr), "onCreate"));
  // The lookup itself raises, before there are any arguments that could choose between the
  // overloads.
  EXPECT_THROW(cc::GetMethod(asComponent, "twice"), cc::AmbiguousMatchError);
  // Errors inside, and wrong arguments.
  try {
    cc::CallMethod(asComponent, "fail");
    ADD_FAILURE() << "no error";
  } catch (const cc::InvocationError& e) {
    try {
      // Returns normally when nothing is nested, so reaching the next line means that the original
      // error was lost.
      std::rethrow_if_nested(e);
      ADD_FAILURE() << "nothing nested";
    } catch (const std::runtime_error& inner) {
      EXPECT_STREQ(inner.what(), "broken");
    }
  }
  EXPECT_THROW(cc::CallMethod(asComponent, "sum", {1}), cc::ArgumentError);
  // Arguments aren't parsed: the text "1" is refused for an int parameter.
  EXPECT_THROW(cc::CallMethod(asComponent, "sum", {"1", 2}), cc::ArgumentError);
  // A type that never registered offers nothing.
  auto* other = engine::GameObject::Create("Other")->AddComponent<UnregisteredScript>();
  // The lookup doesn't fall back to the C++ base class, although LobbyScript has "sum" registered.
  EXPECT_FALSE(cc::GetMethod(static_cast<engine::Component*>(other), "sum"));
}

TEST_F(FacadeTest, FindInstantiateImportAndLog) {
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  engine::GameObject* board = engine::GameObject::Create("Board", root);
  engine::GameObject* dice = engine::GameObject::Create("Dice", board);
  EXPECT_EQ(cc::find("Board/Dice", root), dice);
  // A path starts at the direct children of the given parent, so a grandchild isn't found by its
  // bare name.
  EXPECT_EQ(cc::find("Dice", root), nullptr);
  EXPECT_EQ(cc::find("Board", nullptr), nullptr);
  engine::GameObject* copy = cc::instantiate(board);
  ASSERT_NE(copy, nullptr);
  // The copy becomes a root object even though the original has a parent, and it brings its
  // children along.
  EXPECT_EQ(copy->transform().parent(), nullptr);
  EXPECT_NE(copy->transform().Find("Dice"), nullptr);
  EXPECT_EQ(cc::instantiate(nullptr), nullptr);

  int calls = 0;
  cc::import("Other").then([&](IApp* app) {
    ++calls;
    EXPECT_EQ(app, nullptr);
  });
  // then runs its callback at once, within the call, and runs it even when there is no app to hand
  // over.
  EXPECT_EQ(calls, 1);
  // A minimal app whose address is all that counts; it lives on the stack, so the hook that
  // returns it must not outlast this test.
  struct LudoApp : IApp {
    void clearData() override {}
    void initGame(const Hashtable&) override {}
    Boxed getMsgType(const std::string&) override { return 0; }
    std::vector<std::string> getCacheEvents() override { return {}; }
    std::string getBundleName() override { return "Ludo"; }
  } ludo;
  cc::ShellHooks::appFactory = [&](std::string_view name) -> IApp* { return name == "Ludo" ? &ludo : nullptr; };
  IApp* got = nullptr;
  cc::import("Ludo").then([&](IApp* app) { got = app; });
  EXPECT_EQ(got, &ludo);
  // The factory above compares exactly, so this also shows that import passes the name on without
  // changing its case.
  EXPECT_EQ(cc::import("ludo").app, nullptr);

  // Capturing starts here, so the three lines counted below come from the three log calls alone.
  engine::test::LogCapture log;
  cc::log(std::vector<Boxed>{"x", 2});
  cc::log("room {0}", Boxed(7));
  cc::log(Boxed(R"({"token":"secret-token"})"));
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0].text, "[0]=x\r\n[1]=2\r\n");
  EXPECT_EQ(log.lines[1].text, "room 7");
  // The line itself is still written, but without the token's value.
  EXPECT_EQ(log.lines[2].text.find("secret-token"), std::string::npos);
}

TEST_F(FacadeTest, SysAndNode) {
  engine::Settings::application().platform = engine::RuntimePlatform::Android;
  engine::Settings::application().version = "3.2.1";
  EXPECT_EQ(cc::sys::platform(), cc::sys::ANDROID);
  EXPECT_EQ(cc::sys::os(), "android");
  EXPECT_EQ(cc::sys::osVersion(), "3.2.1");
  engine::Settings::application().platform = engine::RuntimePlatform::WindowsPlayer;
  EXPECT_EQ(cc::sys::platform(), 2);
  EXPECT_EQ(cc::sys::os(), "windows");
  engine::Settings::application().platform = engine::RuntimePlatform::Android;

  // Until the shell sets its root node, a Node is a root of the active scene.
  cc::Node loose;
  ASSERT_TRUE(loose.mInstance);
  EXPECT_EQ(loose.mInstance->name(), "Node");
  EXPECT_NE(loose.mInstance->GetComponent<engine::CanvasPlacement>(), nullptr);
  EXPECT_EQ(loose.mInstance->transform().parent(), nullptr);

  engine::GameObject* root = engine::GameObject::Create("Root");
  // The hook is asked when a Node is constructed: tip lands under root, while loose, made earlier,
  // stays where it was.
  cc::ShellHooks::rootNode = [root] { return root; };
  cc::Node tip;
  EXPECT_EQ(tip.mInstance->transform().parent(), &root->transform());
  tip.zIndex(999);
  EXPECT_EQ(tip.zIndex(), 999);
  // Setting the order puts a ZIndex component on the node's object.
  ASSERT_NE(tip.mInstance->GetComponent<ZIndex>(), nullptr);
  engine::Ref<engine::GameObject> child = engine::GameObject::Create("child");
  tip.addChild(child);
  EXPECT_EQ(child->transform().parent(), tip.transform());
  tip.removeFromParent();
  EXPECT_EQ(tip.mInstance->transform().parent(), nullptr);
  tip.destroy();
  engine::test::RunFrames(1);
  // After destruction reading the transform gives null, but calls that need the object raise. Code
  // holding a Node has to allow for both.
  EXPECT_EQ(tip.transform(), nullptr);
  EXPECT_THROW(tip.zIndex(1), engine::MissingObjectError);
  EXPECT_THROW(tip.addChild(engine::GameObject::Create("other")), engine::MissingObjectError);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
