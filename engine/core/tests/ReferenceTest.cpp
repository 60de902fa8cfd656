// Template fields that refer to nodes, components and shared assets.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"

using namespace engine;
using nlohmann::json;

namespace {

// A small asset kind: a text, from its bytes or from {"text": ...} inline.
struct Note {
  std::string text;
};

// The comma operator discards the registration's result and yields true, so a namespace-scope
// constant can run the call during static initialization, before any test starts. Nothing reads
// the constant, hence maybe_unused.
[[maybe_unused]] const bool kNoteKind = (Assets::RegisterKind<const Note>(
                                             "note",
                                             [](const std::string&, const Bytes& bytes) {
                                               std::string text(bytes.begin(), bytes.end());
                                               // Gives the tests a way to have an asset's bytes
                                               // refused: a key can exist in the source and still
                                               // fail to become a Note.
                                               if (text.empty()) throw std::invalid_argument("an empty note");
                                               return std::make_shared<const Note>(Note{text});
                                             },
                                             [](const json& doc) {
                                               // at() throws when the document has no "text", so an
                                               // inline note cannot silently come out empty for
                                               // lack of the key.
                                               return std::make_shared<const Note>(Note{doc.at("text").get<std::string>()});
                                             }),
                                         true);

class Probe : public Component {
 public:
  int id = 0;
};
// A registered component that is not a Probe. It lets a test name a component that does exist on
// the node but has the wrong type for a Ref<Probe> field.
class OtherProbe : public Component {};

// Holds one reference of every kind, and what its Awake saw.
class Rig : public Component {
 public:
  Ref<GameObject> head;
  Ref<GameObject> self;
  Ref<Probe> probe;
  std::vector<Ref<GameObject>> chain;
  std::vector<Ref<Probe>> probes;
  std::shared_ptr<const Note> note;
  std::vector<std::shared_ptr<const Note>> notes;
  float weight = 0;

  // Plain pointers taken during Awake. They stay null if a reference was still unresolved at that
  // moment, even if it is resolved later.
  GameObject* headAtAwake = nullptr;
  Probe* probeAtAwake = nullptr;
  void Awake() override {
    headAtAwake = head.get();
    probeAtAwake = probe.get();
  }
};

TREVIK_REGISTER_COMPONENT(Probe, "Test.Probe", .Field("id", &Probe::id));
TREVIK_REGISTER_COMPONENT(OtherProbe, "Test.OtherProbe");
// The single and list forms of node, component and asset references are registered beside a plain
// number, so a test can see that a failed reference leaves the ordinary field alone. The two
// pointers recorded by Awake are not fields.
TREVIK_REGISTER_COMPONENT(Rig, "Test.Rig",
                          .Field("head", &Rig::head)
                          .Field("self", &Rig::self)
                          .Field("probe", &Rig::probe)
                          .Field("chain", &Rig::chain)
                          .Field("probes", &Rig::probes)
                          .Field("note", &Rig::note)
                          .Field("notes", &Rig::notes)
                          .Field("weight", &Rig::weight));

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    // The fixture keeps its own pointer to the source it hands to Assets, so a test can add files
    // and read the count of reads while the source is in use.
    source = std::make_shared<test::MemorySource>();
    Assets::SetSource(source);
  }
  void TearDown() override {
    World::DestroyAll();
    // The source is set globally through Assets, so it is taken out again here; otherwise it would
    // stay set after the test that owns it.
    Assets::SetSource(nullptr);
  }

  // The path starts below root and does not include root's own name. The result of Find is
  // dereferenced at once, so the path must exist.
  static GameObject* At(GameObject* root, const char* path) { return root->transform().Find(path)->gameObject(); }

  std::shared_ptr<test::MemorySource> source;
  test::LogCapture log;
};

// Node paths are relative to the document's root, and the empty path means the root itself. Head
// and Hips both carry a Probe, with ids 2 and 1, so a reference resolved to the wrong node shows
// up in the id.
const char* kBody = R"({
  "name": "Body",
  "components": [ { "type": "Test.Rig", "fields": {
      "head": { "node": "Armature/Hips/Head" }, "self": { "node": "" },
      "probe": { "node": "Armature/Hips", "component": "Test.Probe" },
      "chain": [ { "node": "Armature" }, { "node": "Armature/Hips" }, null ],
      "probes": [ { "node": "Armature/Hips/Head", "component": "Test.Probe" } ],
      "weight": 0.5 } } ],
  "children": [ { "name": "Armature", "children": [
      { "name": "Hips", "components": [ { "type": "Test.Probe", "fields": { "id": 1 } } ],
        "children": [ { "name": "Head", "components": [ { "type": "Test.Probe", "fields": { "id": 2 } } ] } ] } ] } ]
})";

TEST_F(ReferenceTest, ReferencesResolveToTheInstancesOwnNodesAndComponentsBeforeAnythingWakes) {
  json doc = json::parse(kBody);
  GameObject* a = Instantiate(doc);
  // A second instance of the same document shows that paths are resolved within each new tree:
  // both have an Armature/Hips/Head, and each rig must point at its own.
  GameObject* b = Instantiate(doc);
  for (GameObject* body : {a, b}) {
    auto* rig = body->GetComponent<Rig>();
    GameObject* hips = At(body, "Armature/Hips");
    GameObject* head = At(body, "Armature/Hips/Head");
    EXPECT_EQ(rig->head.get(), head);
    EXPECT_EQ(rig->headAtAwake, head);
    EXPECT_EQ(rig->self.get(), body);
    EXPECT_EQ(rig->probe.get(), hips->GetComponent<Probe>());
    EXPECT_EQ(rig->probeAtAwake, hips->GetComponent<Probe>());
    ASSERT_EQ(rig->chain.size(), 3u);
    EXPECT_EQ(rig->chain[0].get(), At(body, "Armature"));
    EXPECT_EQ(rig->chain[1].get(), hips);
    // A null entry in the list is valid input: it makes an empty reference, keeps its place in the
    // count of 3, and logs no error, as the check at the end of the test confirms.
    EXPECT_EQ(rig->chain[2].get(), nullptr);
    ASSERT_EQ(rig->probes.size(), 1u);
    EXPECT_EQ(rig->probes[0]->id, 2);
    EXPECT_FLOAT_EQ(rig->weight, 0.5f);
  }
  EXPECT_NE(a->GetComponent<Rig>()->head.get(), b->GetComponent<Rig>()->head.get());
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(ReferenceTest, AReferenceThatNamesNothingIsALoggedErrorAndAnEmptyFieldAndTheRestIsBuilt) {
  struct Case {
    const char* field;
    const char* value;
    const char* logged;
  };
  // Each row puts one bad value into one field and gives part of the message expected for it. The
  // rows tell apart a missing node, a value of the wrong shape, a component absent from the node,
  // a component of the wrong type, an unregistered type name and a missing asset.
  const Case cases[] = {
      {"head", R"({ "node": "Armature/Spine" })", "no node at 'Armature/Spine'"},
      {"head", R"("Armature")", "expected {\"node\": path}"},
      {"head", R"({ "node": "Armature", "component": "Test.Probe" })", "holds a node, not a component"},
      {"probe", R"({ "node": "Armature" })", "expected {\"node\": path, \"component\": type}"},
      {"probe", R"({ "node": "Armature", "component": "Test.Probe" })", "no Test.Probe on the node at 'Armature'"},
      {"probe", R"({ "node": "", "component": "Test.OtherProbe" })", "is not of the field's type"},
      {"probe", R"({ "node": "Nowhere", "component": "Test.Probe" })", "no node at 'Nowhere'"},
      {"probe", R"({ "node": "", "component": "No.Such" })", "'No.Such' is not registered"},
      {"chain", R"({ "node": "" })", "expected a list"},
      {"note", R"({ "asset": "notes/missing" })", "notes/missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + std::string(" = ") + c.value);
    json doc = json::parse(R"({ "name": "R", "components": [
        { "type": "Test.OtherProbe" },
        { "type": "Test.Rig", "fields": { "weight": 2 } } ],
      "children": [ { "name": "Armature" } ] })");
    // Index 1 is the Rig, after the OtherProbe at index 0. The non-const operator[] inserts the
    // field when it is absent, so weight stays beside the bad value and can be checked as the part
    // that still gets built.
    doc["components"][1]["fields"][c.field] = json::parse(c.value);
    // A fresh capture for each case, because the fixture's log spans the whole test and could not
    // show that this case logged exactly one error.
    test::LogCapture errors;
    GameObject* go = Instantiate(doc);
    auto* rig = go->GetComponent<Rig>();
    ASSERT_NE(rig, nullptr);
    // All four reference fields are checked in every case: the one under test must be left empty,
    // and the others were not in the document.
    EXPECT_EQ(rig->head.get(), nullptr);
    EXPECT_EQ(rig->probe.get(), nullptr);
    EXPECT_TRUE(rig->chain.empty());
    EXPECT_EQ(rig->note, nullptr);
    EXPECT_FLOAT_EQ(rig->weight, 2);
    EXPECT_NE(go->transform().Find("Armature"), nullptr);
    EXPECT_EQ(errors.Count(LogType::Error), 1u);
    EXPECT_TRUE(errors.Contains(c.logged));
    EXPECT_TRUE(errors.Contains(std::string("Test.Rig.") + c.field + " on 'R(Clone)'"));
  }
}

TEST_F(ReferenceTest, AListKeepsItsLengthWhenAnEntryNamesNothing) {
  GameObject* go = Instantiate(json::parse(R"({ "name": "L",
    "components": [ { "type": "Test.Rig", "fields": {
      "chain": [ { "node": "A" }, { "node": "Missing" }, { "node": "A/B" } ] } } ],
    "children": [ { "name": "A", "children": [ { "name": "B" } ] } ] })"));
  // The failed entry must stay as a null at index 1. If it were dropped, A/B would move from index
  // 2 to 1, and code that pairs entries by position would read the wrong node.
  auto& chain = go->GetComponent<Rig>()->chain;
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].get(), At(go, "A"));
  EXPECT_EQ(chain[1].get(), nullptr);
  EXPECT_EQ(chain[2].get(), At(go, "A/B"));
  EXPECT_TRUE(log.Contains("no node at 'Missing'"));
}

TEST_F(ReferenceTest, ALiveCopyRepointsReferencesInsideTheSubtreeAndKeepsThoseOutside) {
  // The rig sits on Armature; it refers into its own subtree and out to the body's root.
  GameObject* body = Instantiate(json::parse(R"({ "name": "Body",
    "children": [ { "name": "Armature",
      "components": [ { "type": "Test.Rig", "fields": {
        "head": { "node": "Armature/Hips/Head" }, "self": { "node": "" },
        "probe": { "node": "Armature/Hips", "component": "Test.Probe" },
        "chain": [ { "node": "Armature/Hips" }, { "node": "" } ] } } ],
      "children": [ { "name": "Hips", "components": [ { "type": "Test.Probe" } ],
                      "children": [ { "name": "Head" } ] } ] } ] })"));
  GameObject* armature = At(body, "Armature");
  // Only Armature and what lies below it is copied, and the copy is placed under the same body.
  // Hips and Head thus exist twice, while the body exists once, which separates references to
  // repoint from references to keep.
  GameObject* copy = Instantiate(armature, body);
  auto* rig = copy->GetComponent<Rig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->head.get(), At(copy, "Hips/Head"));
  // Repointing has to be finished before the copy wakes, just as for a document; otherwise Awake
  // would have seen the original's Head or null.
  EXPECT_EQ(rig->headAtAwake, At(copy, "Hips/Head"));
  EXPECT_EQ(rig->probe.get(), At(copy, "Hips")->GetComponent<Probe>());
  EXPECT_EQ(rig->self.get(), body);  // outside the copied subtree
  ASSERT_EQ(rig->chain.size(), 2u);
  EXPECT_EQ(rig->chain[0].get(), At(copy, "Hips"));
  EXPECT_EQ(rig->chain[1].get(), body);
  // The original is untouched.
  EXPECT_EQ(armature->GetComponent<Rig>()->head.get(), At(armature, "Hips/Head"));
}

TEST_F(ReferenceTest, AssetFieldsShareOneObjectPerKeyAndMayBeWrittenInline) {
  source->files["notes/hello"] = "hello";
  json doc = json::parse(R"({ "name": "N", "components": [ { "type": "Test.Rig", "fields": {
      "note": { "asset": "notes/hello" },
      "notes": [ { "text": "inline" }, { "asset": "notes/hello" }, { "asset": "notes/none" } ] } } ] })");
  // Both instances stay alive together, so the second finds the note still held by the first and
  // receives the same object under that key.
  GameObject* a = Instantiate(doc);
  GameObject* b = Instantiate(doc);
  auto* ra = a->GetComponent<Rig>();
  auto* rb = b->GetComponent<Rig>();
  ASSERT_NE(ra->note, nullptr);
  EXPECT_EQ(ra->note->text, "hello");
  EXPECT_EQ(ra->note, rb->note);
  ASSERT_EQ(ra->notes.size(), 3u);
  EXPECT_EQ(ra->notes[0]->text, "inline");
  EXPECT_NE(ra->notes[0], rb->notes[0]);  // inline documents are not shared
  EXPECT_EQ(ra->notes[1], ra->note);
  EXPECT_EQ(ra->notes[2], nullptr);
  EXPECT_TRUE(log.Contains("notes/none"));
  // One read of the shared key for both instances (the missing key is asked each time).
  EXPECT_EQ(source->reads, 3);

  // A copy shares the asset; once nothing holds it, the next load reads it again.
  GameObject* copy = Instantiate(a);
  EXPECT_EQ(copy->GetComponent<Rig>()->note, ra->note);
  // ra and rb point into components of these objects and must not be used after this. With the
  // three rigs gone, no note is held any more, so the shared count can drop to 0.
  World::DestroyImmediate(a);
  World::DestroyImmediate(b);
  World::DestroyImmediate(copy);
  EXPECT_EQ(Assets::SharedCount(), 0u);
  EXPECT_EQ(Assets::Load<const Note>("notes/hello")->text, "hello");
  EXPECT_EQ(source->reads, 4);
}

TEST_F(ReferenceTest, AnAssetThatIsRefusedLeavesNothingUnderItsKey) {
  source->files["notes/empty"] = "";
  // The maker throws std::invalid_argument, which is a logic_error, yet a runtime_error is
  // expected here: Load reports refused content as a load failure, whatever type the maker threw.
  EXPECT_THROW(Assets::Load<const Note>("notes/empty"), std::runtime_error);
  EXPECT_EQ(Assets::SharedCount(), 0u);
  source->files["notes/empty"] = "filled";
  // The earlier refusal must not be remembered under the key, so changed bytes load on the next
  // call.
  EXPECT_EQ(Assets::Load<const Note>("notes/empty")->text, "filled");
  // Without a source nothing loads; a kind registered read-only is not handed out mutable.
  Assets::SetSource(nullptr);
  EXPECT_THROW(Assets::Load<const Note>("notes/empty"), std::runtime_error);
  // Still a logic_error although no source is set, so a mismatch of kind is reported ahead of the
  // missing source.
  EXPECT_THROW(Assets::Load<Note>("notes/empty"), std::logic_error);
  EXPECT_THROW(Assets::Load<const Rig>("x"), std::logic_error);  // no such kind
}

TEST_F(ReferenceTest, MakeBuildsAnUnsharedAssetOfTheKindFromBytesWithoutASource) {
  Assets::SetSource(nullptr);
  const auto a = Assets::Make<const Note>("built-in/a", Bytes{'h', 'i'});
  // Same key and same bytes as above, yet a separate object must come back: the key given to Make
  // does not enter the shared table, as the count of 0 below shows.
  const auto b = Assets::Make<const Note>("built-in/a", Bytes{'h', 'i'});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "hi");
  EXPECT_NE(a, b);
  EXPECT_EQ(Assets::SharedCount(), 0u);
  try {
    Assets::Make<const Note>("built-in/empty", Bytes{});
    ADD_FAILURE() << "an empty note was made";
  } catch (const std::runtime_error& e) {
    // The key has no role in finding the bytes here, but it must appear in the error so that a
    // failure can be traced to its asset.
    EXPECT_NE(std::string(e.what()).find("built-in/empty"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Assets::Make<const Rig>("x", Bytes{'x'}), std::logic_error);
}

}  // namespace
