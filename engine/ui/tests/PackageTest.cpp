// Packages: descriptions and the builder, addresses, creation (sync and async), class binding
// and the loader class.

#include <vector>

#include "engine/ui/PackageWriter.h"
#include "engine/ui/tests/UiFixture.h"

namespace {

using ui::ChildBuilder;
using ui::ItemBuilder;
using ui::Kind;

// The same package twice: as a JSON description and through the builder.
const char* kDemoJson = R"({
  "id": "pk01", "name": "Demo",
  "items": [
    { "id": "m0", "name": "Main", "width": 800, "height": 750, "margin": [1, 2, 3, 4],
      "controllers": [ { "name": "c1", "pages": ["one", "two"], "selected": 0 } ],
      "transitions": [ { "name": "t0", "labels": [ { "name": "mid", "time": 0.25 } ],
                         "items": [ { "target": "title", "property": "alpha", "time": 0,
                                      "duration": 0.5, "from": [0], "to": [1] } ] } ],
      "children": [
        { "kind": "image", "name": "bg", "url": "img", "width": 800, "height": 750 },
        { "kind": "text", "name": "title", "x": 10, "y": 20, "text": "Hello", "fontSize": 20,
          "customData": "title_key" },
        { "kind": "button", "name": "ok", "url": "b1", "x": 100, "y": 600, "title": "OK" },
        { "kind": "group", "name": "g" },
        { "kind": "loader", "name": "icon", "url": "ui://Demo/img", "group": "g",
          "gear": { "controller": "c1", "pages": [1] } },
        { "kind": "component", "name": "card", "url": "ui://pk01cd", "margin": [5, 6, 7, 8] }
      ] },
    { "id": "b1", "name": "Button1", "kind": "button", "width": 120, "height": 40,
      "button": { "mode": "check" },
      "controllers": [ { "name": "button", "pages": ["up", "down"] } ],
      "children": [ { "kind": "text", "name": "title", "text": "" } ] },
    { "id": "cd", "name": "卡片", "width": 50, "height": 70, "margin": [9, 9, 9, 9],
      "children": [ { "kind": "graph", "name": "shape", "shape": "rect", "width": 50, "height": 70,
                      "fillColor": "#FF0000" } ] },
    { "id": "img", "name": "img", "kind": "image", "width": 64, "height": 32 }
  ] })";

// Mirrors kDemoJson item by item, and the first test below compares the two designs with ==, so a
// change to one has to be made in the other. Values that one side spells out and the other leaves
// to defaults must agree as well: the JSON gives "selected": 0 and an empty title text, while the
// builder omits both.
ui::PackageDesign DemoByBuilder() {
  ui::TransitionDesign t0;
  t0.name = "t0";
  t0.labels = {{"mid", 0.25f}};
  // The fields go by position: target, property, start, duration, from, to and the easing name.
  // The JSON item gives no easing, so "QuadOut" has to match what the parser fills in, or the two
  // designs differ.
  t0.items = {{"title", "alpha", 0, 0.5f, {0}, {1}, "QuadOut"}};
  return ui::PackageBuilder("pk01", "Demo")
      .Item(ItemBuilder("m0", "Main")
                .Size(800, 750)
                .Margins({1, 2, 3, 4})
                .Controller("c1", {"one", "two"})
                .Transition(t0)
                .Child(ChildBuilder(Kind::Image, "bg").Url("img").Size(800, 750))
                .Child(ChildBuilder(Kind::Text, "title").Position(10, 20).Text("Hello").Font("", 20).Data("title_key"))
                .Child(ChildBuilder(Kind::Button, "ok").Url("b1").Position(100, 600).Title("OK"))
                .Child(ChildBuilder(Kind::Group, "g"))
                .Child(ChildBuilder(Kind::Loader, "icon").Url("ui://Demo/img").InGroup("g").Gear("c1", {1}))
                .Child(ChildBuilder(Kind::Component, "card").Url("ui://pk01cd").Margins({5, 6, 7, 8})))
      .Item(ItemBuilder("b1", "Button1", Kind::Button)
                .Size(120, 40)
                .Mode(ui::ButtonMode::Check)
                .Controller("button", {"up", "down"})
                .Child(ChildBuilder(Kind::Text, "title")))
      .Item(ItemBuilder("cd", "卡片").Size(50, 70).Margins({9, 9, 9, 9}).Child(
          ChildBuilder(Kind::Graph, "shape").Size(50, 70).Rectangle(1, ui::Color::Black(), ui::Color(255, 0, 0))))
      .Item(ItemBuilder("img", "img", Kind::Image).Size(64, 32))
      .Build();
}

class PackageTest : public UiTest {};

TEST_F(PackageTest, DescriptionAndBuilderGiveTheSameTree) {
  // Two checks are made: the designs are compared as data, then each is added, built and dumped,
  // so that both routes also have to give the same object tree.
  ui::PackageDesign parsed = ui::Package::ParseJson(kDemoJson);
  ui::PackageDesign built = DemoByBuilder();
  EXPECT_EQ(parsed, built);

  ui::Package::Add(parsed);
  std::string fromJson = ui::Dump(*ui::Package::CreateObject("Demo", "Main"));
  // Both designs carry the id "pk01", and adding an id that is already loaded keeps the first
  // package. Without this removal the second tree would again be built from the parsed design, and
  // comparing the dumps would show nothing about the builder.
  ui::Package::RemoveAll();
  ui::Package::Add(built);
  auto main = ui::Package::CreateObject("Demo", "Main")->SharedAs<ui::Component>();
  EXPECT_EQ(ui::Dump(*main), fromJson);

  // What the tree holds.
  EXPECT_EQ(main->numChildren(), 6);
  EXPECT_EQ(main->GetChild<ui::TextField>("title")->text(), "Hello");
  EXPECT_EQ(main->GetChild("title")->customData(), "title_key");
  auto ok = main->GetChild<ui::Button>("ok");
  EXPECT_EQ(ok->title(), "OK");
  // The title given to the child "ok" reaches the text child named "title" inside Button1, whose
  // own text is empty in the item. The button's size of 120 x 40 below also comes from the item,
  // since the child gives a position but no size.
  EXPECT_EQ(ok->titleObject()->text(), "OK");
  EXPECT_EQ(ok->mode(), ui::ButtonMode::Check);
  EXPECT_EQ(ok->size(), glm::vec2(120, 40));
  EXPECT_EQ(ok->xy(), glm::vec2(100, 600));
  auto icon = main->GetChild<ui::Loader>("icon");
  ASSERT_TRUE(icon->texture());
  EXPECT_EQ(icon->texture()->width, 64);
  EXPECT_EQ(icon->itemUrl(), "ui://pk01img");
  EXPECT_EQ(main->GetChild<ui::Image>("bg")->source(), "ui://pk01img");
  auto shape = main->GetChildByPath<ui::Graph>("card.shape");
  EXPECT_EQ(shape->fillColor(), ui::Color(255, 0, 0));
  ASSERT_NE(main->GetTransition("t0"), nullptr);
  // The single item starts at 0 and lasts 0.5, so the transition is 0.5 long. The label "mid" at
  // 0.25 lies inside it and does not lengthen it.
  EXPECT_FLOAT_EQ(main->GetTransition("t0")->totalDuration(), 0.5f);
  EXPECT_FLOAT_EQ(main->GetTransition("t0")->LabelTime("mid"), 0.25f);
  EXPECT_EQ(main->resourceUrl(), "ui://pk01m0");
  EXPECT_EQ(main->margin(), (ui::Margin{1, 2, 3, 4}));
  EXPECT_EQ(main->GetChild<ui::Component>("card")->margin(), (ui::Margin{5, 6, 7, 8}));  // over the item's

  // The gear shows "icon" on page 1 of "c1" only, and its group hides it too.
  EXPECT_FALSE(icon->IsVisibleInTree());
  // Page 1 satisfies the gear while the group "g" is still visible, so the icon shows. Hiding the
  // group afterwards, with the page unchanged, hides it again: both conditions have to hold.
  main->GetController("c1")->SetSelectedIndex(1);
  EXPECT_TRUE(icon->IsVisibleInTree());
  main->GetChild("g")->SetVisible(false);
  EXPECT_FALSE(icon->IsVisibleInTree());
  EXPECT_EQ(main->GetChild<ui::Group>("g")->members(), std::vector<ui::Node*>{icon.get()});
}

TEST_F(PackageTest, UnsoundDescriptionsAreRejectedWithTheReason) {
  struct Case {
    const char* json;
    // A part of the expected message, not the whole of it. It is searched for with find, so
    // wording around it can change without breaking the case.
    const char* reason;
  };
  const Case cases[] = {
      {"{", "not JSON"},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","colour":1}]})", "unknown member \"colour\""},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","children":[{"kind":"sprite"}]}]})", "unknown kind"},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A"},{"id":"a","name":"B"}]})", "repeats the id"},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","children":[{"kind":"component","url":"zz"}]}]})",
       "unknown item \"zz\""},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","children":[{"kind":"text","gear":{"controller":"c9","pages":[0]}}]}]})",
       "unknown controller \"c9\""},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","children":[{"kind":"text","x":"left"}]}]})",
       "\"x\" has the wrong type"},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","children":[{"kind":"text","textColor":"red"}]}]})",
       "not a colour"},
      {R"({"name":"P"})", "has no id"},
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","margin":[1,2]}]})", "not [left, right, top, bottom]"},
      // A number that no int holds: refused, never converted.
      {R"({"id":"p","name":"P","items":[{"id":"a","name":"A","children":[{"kind":"text","sortingOrder":1e300}]}]})",
       "\"sortingOrder\" is out of range"},
  };
  // Failures are recorded with ADD_FAILURE and EXPECT, which do not leave the test, so one
  // accepted description does not keep the later cases from running. An exception of another type
  // than PackageError is not caught here and ends the test.
  for (const Case& c : cases) {
    try {
      ui::Package::AddFromJson(c.json);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const ui::PackageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  // A refused description must leave no package registered, not even a partly read one.
  EXPECT_TRUE(ui::Package::All().empty());
}

// A description of n items, "I0" .. "I<n-1>", each of two children naming the next: item 0
// builds 2^n - 1 nodes. `next` names the item after the last one (empty: none).
std::string Doubling(const std::string& id, int n, const std::string& next = "") {
  // Builds the JSON text by hand. With n = 3, I0 holds two I1, and each of those holds two I2,
  // which gives 1 + 2 + 4 = 7 = 2^3 - 1 nodes from three short items.
  std::string items;
  for (int i = 0; i < n; ++i) {
    // The last item takes `next`, which may be a full address in another package. When that is
    // empty the item gets no "children" member and ends the chain as a leaf.
    const std::string to = i + 1 < n ? "I" + std::to_string(i + 1) : next;
    std::string children;
    if (!to.empty()) {
      children = R"(,"children":[{"kind":"component","name":"a","url":")" + to + R"("},)" +
                 R"({"kind":"component","name":"b","url":")" + to + R"("}])";
    }
    // Ids are written with a small i and names with a capital I, so the links between the items
    // ("I1", "I2") go by name. The comma is put before every item but the first, which keeps the
    // array valid JSON.
    items += std::string(i ? "," : "") + R"({"id":"i)" + std::to_string(i) + R"(","name":"I)" + std::to_string(i) +
             "\"" + children + "}";
  }
  return R"({"id":")" + id + R"(","name":")" + id + R"(","items":[)" + items + "]}";
}

// Items that name each other build each named item anew: one object builds at most
// kMaxNodesPerObject nodes through them. A description that would build more, or whose items
// name each other round in a circle, is refused when read; one that builds more through
// another package fails its creation with the package and the item named, and the toolkit
// goes on.
TEST_F(PackageTest, OneObjectBuildsABoundedNumberOfNodes) {
  struct Case {
    // A std::string rather than a pointer, because Doubling returns a temporary whose text would
    // be gone before the loop reads it.
    std::string json;
    const char* reason;
  } cases[] = {
      {Doubling("forty", 40), "builds more than 20000 nodes"},
      {R"({"id":"p","name":"P","items":[
          {"id":"a","name":"A","children":[{"kind":"component","name":"x","url":"B"}]},
          {"id":"b","name":"B","children":[{"kind":"component","name":"y","url":"ui://P/A"}]}]})",
       "is named again by the items it builds"},
      {R"({"id":"p","name":"P","items":[
          {"id":"a","name":"A","children":[{"kind":"component","name":"x","url":"ui://pa"}]}]})",
       "is named again by the items it builds"},
  };
  for (const Case& c : cases) {
    try {
      ui::Package::AddFromJson(c.json);
      // The text is cut to 200 characters, as forty generated items would flood the failure
      // message.
      ADD_FAILURE() << "accepted: " << c.json.substr(0, 200);
    } catch (const ui::PackageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(ui::Package::All().empty());

  // 2^14 - 1 nodes from "deep" (within the bound), twice over from "wide", which names it.
  ui::Package::AddFromJson(Doubling("deep", 14));
  // This description is accepted although its item is too large to build: the nodes behind an
  // address in another package are not counted when it is read. Creating it would take 1 + 2 x
  // 16383 = 32767 nodes, so the bound is met at creation instead.
  ui::Package::AddFromJson(Doubling("wide", 1, "ui://deep/I0"));
  try {
    ui::Package::CreateObject("wide", "I0");
    ADD_FAILURE() << "built more than the bound";
  } catch (const ui::PackageError& e) {
    EXPECT_NE(std::string(e.what()).find("\"wide\" item \"I0\""), std::string::npos) << e.what();
    // The bound comes from the constant here, whereas the first case above spells out 20000. If
    // the constant changes, that text and the choice of 14 levels, which must stay within the
    // bound alone and exceed it when doubled, need another look.
    EXPECT_NE(std::string(e.what()).find("more than " + std::to_string(ui::kMaxNodesPerObject)), std::string::npos);
  }
  // Comes after the failed creation on purpose. If the nodes counted there carried over, the 16383
  // nodes built here would go past the bound.
  auto deep = ui::Package::CreateObject("deep", "I0");  // a count of its own
  ASSERT_TRUE(deep);
  // The path has 13 names, one step for each level below I0, so it ends at I13, the last of the 14
  // items. The tree is therefore built down to its leaves.
  EXPECT_NE(deep->As<ui::Component>()->GetChildByPath("a.b.a.b.a.b.a.b.a.b.a.b.a"), nullptr);
}

TEST_F(PackageTest, AddressesResolveByIdAndByName) {
  ui::Package::AddFromJson(kDemoJson);
  // The id form joins the package id and the item id with nothing between them, "pk01" and "cd",
  // while the named form separates the names with a slash. GetItemUrl takes names and gives the id
  // form.
  EXPECT_EQ(ui::Package::GetItemUrl("Demo", "卡片"), "ui://pk01cd");
  EXPECT_EQ(ui::Package::NormalizeUrl("ui://Demo/卡片"), "ui://pk01cd");
  EXPECT_EQ(ui::Package::GetItemByUrl("ui://pk01cd")->name, "卡片");
  EXPECT_EQ(ui::Package::NormalizeUrl("ui://pk01zz"), "");
  EXPECT_EQ(ui::Package::NormalizeUrl("Demo/卡片"), "");
  EXPECT_EQ(ui::Package::CreateObjectFromUrl("ui://Demo/卡片")->name(), "卡片");

  // Missing packages and items give none.
  EXPECT_EQ(ui::Package::CreateObject("Nope", "Main"), nullptr);
  EXPECT_EQ(ui::Package::CreateObject("Demo", "Nope"), nullptr);
}

TEST_F(PackageTest, AddRemoveAndObjectsOutliveTheirPackage) {
  ui::Package* p = ui::Package::AddFromJson(kDemoJson);
  // The returned pointer is that of the package already loaded, so adding again neither replaces
  // it nor makes pointers to it stale.
  EXPECT_EQ(ui::Package::AddFromJson(kDemoJson), p);  // a second add keeps the first
  EXPECT_EQ(ui::Package::All().size(), 1u);
  EXPECT_TRUE(ui::Package::IsLoaded("Demo"));
  EXPECT_TRUE(ui::Package::IsLoaded("pk01"));

  auto main = ui::Package::CreateObject("Demo", "Main");
  // Removal takes an id or a name. The package was added once and is removed once by its id, so
  // the later removal by name finds nothing and returns false.
  EXPECT_TRUE(ui::Package::Remove("pk01"));
  EXPECT_FALSE(ui::Package::IsLoaded("Demo"));
  EXPECT_FALSE(ui::Package::Remove("Demo"));
  EXPECT_EQ(ui::Package::CreateObject("Demo", "Main"), nullptr);
  // The object built before keeps its tree.
  EXPECT_EQ(main->As<ui::Component>()->GetChild<ui::TextField>("title")->text(), "Hello");
}

TEST_F(PackageTest, AsyncAddAndCreateCompleteInALaterFrame) {
  std::vector<std::string> asked;
  // Stands for the game's resource lookup. It records each request in order and answers the name
  // "Demo" with the description; for other names the empty Resource means that there is nothing to
  // give.
  ui::ResourceResolver resolver = [&](const std::string& name, const std::string& ext, ui::ResourceKind) -> ui::Resource {
    asked.push_back(name + ext);
    if (name == "Demo") return std::string(kDemoJson);
    return {};
  };
  ui::Package* delivered = nullptr;
  auto op = ui::Package::AddAsync("Demo", resolver, [&](ui::Package* p) { delivered = p; });
  auto missing = ui::Package::AddAsync("Gone", resolver);
  // The resolver could answer at once, yet the operation must not be done before a frame has run.
  // Callers can rely on this to store the operation before the callback comes.
  EXPECT_FALSE(op->isDone());
  EXPECT_FALSE(ui::Package::IsLoaded("Demo"));

  engine::test::RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(op->package(), ui::Package::GetByName("Demo"));
  EXPECT_EQ(delivered, op->package());
  EXPECT_TRUE(missing->failed());
  // A missing description marks the operation as failed and leaves a message in it. Nothing is
  // thrown, and the other operation of the same frame still completes.
  EXPECT_NE(missing->error().find("no description for \"Gone\""), std::string::npos);
  EXPECT_EQ(asked, (std::vector<std::string>{"Demo.json", "Gone.json"}));

  ui::NodePtr made;
  int calls = 0;
  ui::Package::CreateObjectAsync("Demo", "Main", [&](ui::NodePtr n) {
    made = std::move(n);
    ++calls;
  });
  // The package is already loaded, but creation still waits for the next frame. The counter shows
  // that the callback then runs exactly once, not just that it ran.
  EXPECT_EQ(calls, 0);
  engine::test::RunFrames(1);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "Main");
}

// A package's atlases and sounds come from its resolver, asked by name, extension and kind
// once the description is read; an image on an atlas shows with that atlas.
TEST_F(PackageTest, TheResolverGivesThePackagesAtlasesAndSounds) {
  // Four resources cover four outcomes: a texture that is found, a sound with an extension of its
  // own, a sound the resolver does not have, and a texture answered with the wrong type. The items
  // cover an image on an atlas, an image without one, and a loader showing the first.
  const std::string json = R"({ "id": "rs01", "name": "Res",
    "resources": [ { "name": "Res_atlas0", "kind": "texture" },
                   { "name": "Res_click", "kind": "sound", "extension": ".mp3" },
                   { "name": "Res_gone", "kind": "sound" },
                   { "name": "Res_odd", "kind": "texture" } ],
    "items": [ { "id": "a", "name": "coin", "kind": "image", "width": 32, "height": 32, "atlas": "Res_atlas0" },
               { "id": "b", "name": "loose", "kind": "image", "width": 8, "height": 8 },
               { "id": "m", "name": "Main", "children": [ { "kind": "loader", "name": "icon", "url": "coin" } ] } ] })";
  auto atlas = std::make_shared<ui::Texture>(ui::Texture{"Res_atlas0", 256, 256, nullptr});
  auto click = std::make_shared<const engine::AudioClip>(engine::AudioClip{"Res_click", {}});
  std::vector<std::string> asked;
  ui::Package* p = ui::Package::Add("Res", [&](const std::string& name, const std::string& ext,
                                               ui::ResourceKind kind) -> ui::Resource {
    asked.push_back(std::string(ui::ResourceKindName(kind)) + " " + name + ext);
    if (name == "Res") return json;
    if (name == "Res_atlas0") return atlas;
    if (name == "Res_click") return click;
    if (name == "Res_odd") return std::string("a text where a texture belongs");
    return {};
  });
  ASSERT_NE(p, nullptr);
  // The description is asked for first, as it is what lists the rest, and then the resources in
  // their listed order. Those that give no extension are asked for as ".png" for a texture and
  // ".wav" for a sound.
  EXPECT_EQ(asked, (std::vector<std::string>{"text Res.json", "texture Res_atlas0.png", "sound Res_click.mp3",
                                             "sound Res_gone.wav", "texture Res_odd.png"}));
  EXPECT_EQ(p->GetTexture("Res_atlas0"), atlas);
  EXPECT_EQ(p->GetSound("Res_click"), click);
  EXPECT_EQ(p->GetSound("Res_atlas0"), nullptr);  // a texture, not a sound
  EXPECT_EQ(p->GetSound("Res_gone"), nullptr);
  // The resolver did answer, but with text. An answer of the wrong type counts as missing: it is
  // logged like one, and the package is still added.
  EXPECT_EQ(p->GetTexture("Res_odd"), nullptr);
  EXPECT_TRUE(log.Contains("ui: package \"Res\" has no sound \"Res_gone.wav\""));
  EXPECT_TRUE(log.Contains("ui: package \"Res\" has no texture \"Res_odd.png\""));

  auto main = ui::Package::CreateObject("Res", "Main");
  auto icon = main->As<ui::Component>()->GetChild<ui::Loader>("icon");
  ASSERT_TRUE(icon->texture());
  // The loader shows a texture named after the item, which points to the atlas, and not the atlas
  // texture itself. For "loose", which lists no atlas, that pointer is null.
  EXPECT_EQ(icon->texture()->name, "coin");
  EXPECT_EQ(icon->texture()->atlas, atlas);
  icon->SetUrl(ui::Package::GetItemUrl("Res", "loose"));
  EXPECT_EQ(icon->texture()->atlas, nullptr);

  // An image on an atlas the package does not list is refused with the description.
  EXPECT_THROW(ui::Package::AddFromJson(R"({ "id": "rs02", "name": "Bad",
    "items": [ { "id": "a", "name": "coin", "kind": "image", "atlas": "nowhere" } ] })"),
               ui::PackageError);
}

// A game class bound to an item: it records what it can see when its hook runs.
std::vector<std::string> g_hooks;

class CardView : public ui::Component {
 public:
  void ConstructFromDesign(const ui::ItemDesign& design) override {
    // The base runs first and the lookup follows, when the children are in place. The entry in
    // g_hooks records whether the lookup found the child.
    ui::Component::ConstructFromDesign(design);
    shape = GetChild<ui::Graph>("shape");
    g_hooks.push_back("card:" + std::string(shape ? "shape" : "none"));
  }
  ui::Ptr<ui::Graph> shape;
};

class MainView : public ui::Component {
 public:
  void ConstructFromDesign(const ui::ItemDesign& design) override {
    ui::Component::ConstructFromDesign(design);
    m_title = GetChild<ui::TextField>("title");
    // This is a checked cast: if "card" had been built as a plain component it would throw
    // InvalidCastError. CardView must therefore be registered before an object of this class is
    // created.
    m_card = GetChild<CardView>("card");
    m_missing = GetChild<ui::TextField>("n99");
    m_c1 = GetController("c1");
    m_t0 = GetTransition("t0");
    // ":card bound" is added only if the card's own hook has already set its shape, which shows
    // that a child's hook is finished before its parent's hook reads it.
    g_hooks.push_back("main:" + std::to_string(numChildren()) + (m_card && m_card->shape ? ":card bound" : ""));
  }
  ui::Ptr<ui::TextField> m_title, m_missing;
  ui::Ptr<CardView> m_card;
  // Plain pointers that do not keep the controller or the transition alive, unlike the shared
  // pointers to the children above.
  ui::Controller* m_c1 = nullptr;
  ui::Transition* m_t0 = nullptr;
};

TEST_F(PackageTest, BoundClassesAreBuiltWithTheirHookAfterTheirChildren) {
  // The list is a global that outlives a single test, so entries left by an earlier run would
  // break the exact comparison below.
  g_hooks.clear();
  ui::Package::AddFromJson(kDemoJson);
  ui::ObjectFactory::SetExtension<MainView>("ui://pk01m0");
  ui::ObjectFactory::SetExtension<CardView>("ui://Demo/卡片");  // the named form binds too

  auto main = ui::Package::CreateObject("Demo", "Main");
  auto* view = main->As<MainView>();
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"card:shape", "main:6:card bound"}));
  EXPECT_EQ(view->m_title->text(), "Hello");
  EXPECT_EQ(view->m_missing, nullptr);
  EXPECT_EQ(view->m_c1, view->GetController("c1"));
  EXPECT_EQ(view->m_t0, view->GetTransition("t0"));
  EXPECT_EQ(view->m_card.get(), view->GetChild("card").get());

  // Checked casts: a wrong kind is an error, a missing child is none.
  EXPECT_THROW(view->GetChild<ui::Button>("title"), ui::InvalidCastError);
  EXPECT_THROW(main->As<CardView>(), ui::InvalidCastError);
  // TryAs is the form for a caller that does not know the class: it gives null where As throws.
  EXPECT_EQ(main->TryAs<CardView>(), nullptr);

  // A later registration replaces the earlier one.
  ui::ObjectFactory::SetExtension<ui::Component>("ui://pk01m0");
  EXPECT_EQ(ui::Package::CreateObject("Demo", "Main")->TryAs<MainView>(), nullptr);
}

// A loader class of the game: every loader the toolkit builds is one.
class WebLoader : public ui::Loader {
 public:
  // Static because the toolkit creates the loaders, so the test has no instance to ask beforehand.
  // All instances share both counters, and the test has to reset them before it starts.
  static inline std::vector<std::string> loads;
  static inline int freed = 0;
  // Lets the test choose when and how a load ends. LoadExternal merely records the address, so the
  // loader stays in its loading state until this is called.
  void Finish(bool ok) {
    if (ok) {
      OnExternalLoadSuccess(std::make_shared<ui::Texture>(ui::Texture{url(), 10, 10}));
    } else {
      OnExternalLoadFailed();
    }
  }

 protected:
  void LoadExternal() override { loads.push_back(url()); }
  void FreeExternal(const ui::TexturePtr&) override { ++freed; }
};

TEST_F(PackageTest, LoaderClassHandlesExternalAddresses) {
  WebLoader::loads.clear();
  WebLoader::freed = 0;
  // Has to come before the object is created, since the loaders in the tree get their class as
  // they are built. With the default class the cast to WebLoader below would throw.
  ui::ObjectFactory::SetLoaderClass<WebLoader>();
  ui::Package::AddFromJson(kDemoJson);
  auto main = ui::Package::CreateObject("Demo", "Main")->SharedAs<ui::Component>();
  auto* icon = main->GetChild("icon")->As<WebLoader>();
  EXPECT_TRUE(icon->texture());  // a package image needs no external load
  EXPECT_TRUE(WebLoader::loads.empty());

  icon->SetUrl("https://cdn.example/a.png");
  EXPECT_EQ(WebLoader::loads, std::vector<std::string>{"https://cdn.example/a.png"});
  EXPECT_TRUE(icon->loading());
  // The picture shown before is dropped as soon as the new address is set, not when the load ends.
  EXPECT_FALSE(icon->texture());
  icon->Finish(true);
  EXPECT_EQ(icon->texture()->name, "https://cdn.example/a.png");
  icon->SetUrl("https://cdn.example/a.png");  // the same address again: nothing
  EXPECT_EQ(WebLoader::loads.size(), 1u);
  icon->SetUrl("https://cdn.example/b.png");  // lets go of the texture it loaded
  // The count is 1 and not 2: when the first web address replaced the package's image,
  // FreeExternal was not called, because that texture did not come from an external load.
  EXPECT_EQ(WebLoader::freed, 1);
  icon->Finish(false);
  EXPECT_TRUE(icon->loadFailed());
  EXPECT_FALSE(icon->texture());

  // The default loader asks the built-in image lookup.
  ui::ObjectFactory::SetLoaderClass({});
  ui::Loader::SetBuiltInImageResolver([](const std::string& path) -> ui::TexturePtr {
    if (path == "Textures/a") return std::make_shared<ui::Texture>(ui::Texture{"a", 4, 4});
    return nullptr;
  });
  auto plain = ui::ObjectFactory::NewLoader();
  plain->SetUrl("Textures/a");
  EXPECT_EQ(plain->texture()->name, "a");
  plain->SetUrl("Textures/b");
  EXPECT_TRUE(plain->loadFailed());
}

// Web addresses go to the web-picture resolver, whose answer may come later; an answer for an
// address the loader no longer shows, or for a loader that has gone, changes nothing.
TEST_F(PackageTest, TheDefaultLoaderShowsWebPicturesThroughTheResolver) {
  auto loader = ui::ObjectFactory::NewLoader();
  loader->SetUrl("https://cdn.example/none.png");  // no resolver: fails at once
  EXPECT_TRUE(loader->loadFailed());

  // Keeps the answers next to their addresses, so the test can give them late and in an order of
  // its choice. The indexes below follow the order of the requests: a, b, c, d, e.
  std::vector<std::pair<std::string, ui::Loader::WebPictureAnswer>> asked;
  ui::Loader::SetWebPictureResolver([&](const std::string& url, ui::Loader::WebPictureAnswer answer) {
    asked.emplace_back(url, std::move(answer));
  });
  const auto picture = [](const std::string& name) { return std::make_shared<ui::Texture>(ui::Texture{name, 8, 6}); };
  loader->SetAutoSize(true);
  // The scheme is recognised whatever its case, and the address reaches the resolver exactly as it
  // was written.
  loader->SetUrl("HTTPS://cdn.example/a.png");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "HTTPS://cdn.example/a.png");
  EXPECT_TRUE(loader->loading());
  asked[0].second(picture("a"));
  EXPECT_EQ(loader->texture()->name, "a");
  EXPECT_FALSE(loader->loading());
  // With auto size on, the loader takes the width of the 8 x 6 picture once the answer arrives.
  EXPECT_EQ(loader->width(), 8);

  loader->SetUrl("http://cdn.example/b.png");
  loader->SetUrl("http://cdn.example/c.png");
  asked[1].second(picture("b"));  // no longer shown
  // The late answer for b must neither show its picture nor end the wait for c, which is still
  // open.
  EXPECT_TRUE(loader->loading());
  EXPECT_FALSE(loader->texture());
  asked[2].second(nullptr);
  EXPECT_TRUE(loader->loadFailed());

  loader->SetUrl("http://cdn.example/d.png");
  // A disposed loader that is still referenced and one that has been destroyed are separate cases.
  // Here the object exists and must ignore the answer; after gone.reset() below, the stored answer
  // must not touch the object at all.
  loader->Dispose();
  asked[3].second(picture("d"));
  EXPECT_FALSE(loader->texture());
  auto gone = ui::ObjectFactory::NewLoader();
  gone->SetUrl("http://cdn.example/e.png");
  gone.reset();
  asked[4].second(picture("e"));  // the loader has gone: nothing to do

  // Other addresses still go to the built-in lookup; the toolkit's reset removes the resolver.
  auto plain = ui::ObjectFactory::NewLoader();
  plain->SetUrl("Textures/a");
  // Expects that no built-in lookup is set that knows this path, as the one in the test above
  // does. The count of 5 shows that the address was not offered to the web resolver.
  EXPECT_TRUE(plain->loadFailed());
  EXPECT_EQ(asked.size(), 5u);
  ui::Toolkit::Reset();
  auto after = ui::ObjectFactory::NewLoader();
  after->SetUrl("http://cdn.example/f.png");
  EXPECT_TRUE(after->loadFailed());
  EXPECT_EQ(asked.size(), 5u);
}

// What the writer writes reads back as the same design, and the text is stable.
TEST(PackageWriterTest, AWrittenPackageReadsBackAsTheSameDesign) {
  ui::TransitionDesign fade;
  fade.name = "t0";
  fade.items.push_back({"n1", "alpha", 0, 0.3f, {1}, {0}, "Linear"});
  const ui::PackageDesign design =
      ui::PackageBuilder("pw01", "Written")
          .Item(ItemBuilder("a1", "Row", Kind::Button).Size(120, 40).Controller("button", {"up", "down"}))
          .Item(ItemBuilder("a2", "Board")
                    .Size(400, 300)
                    .Controller("c1", {"p0", "p1", "p2"})
                    .Transition(fade)
                    .Child(ChildBuilder(Kind::Image, "n1").Rect(10, 20, 50, 60).Visible(false))
                    .Child(ChildBuilder(Kind::Text, "tf").Rect(0, 0, 100, 24).Font("", 20).AutoSize(ui::AutoSizeType::None))
                    .Child(ChildBuilder(Kind::Loader, "icon").Rect(5, 5, 40, 40).Url("ui://Written/pic"))
                    .Child(ChildBuilder(Kind::List, "rows").Rect(0, 50, 400, 200).DefaultItem("ui://pw01a1").Gear("c1", {1, 2}))
                    .Child(ChildBuilder(Kind::Button, "ok").Url("a1").Rect(300, 250, 120, 40).Touchable(false)))
          .Build();
  const std::string text = ui::WritePackageJson(design);
  // Writing, reading and writing again must give the same text. A field lost on the first pass
  // would be missing from both texts and go unnoticed here, which is why the values are checked
  // one by one below.
  EXPECT_EQ(ui::WritePackageJson(ui::Package::ParseJson(text)), text);
  const ui::PackageDesign back = ui::Package::ParseJson(text);
  // ASSERT rather than EXPECT, since the lines below index into the items; the same goes for the
  // children further down.
  ASSERT_EQ(back.items.size(), 2u);
  const ui::ItemDesign& board = back.items[1];
  EXPECT_EQ(board.controllers[0].pages.size(), 3u);
  EXPECT_EQ(board.transitions[0].items[0].target, "n1");
  EXPECT_FLOAT_EQ(board.transitions[0].items[0].duration, 0.3f);
  ASSERT_EQ(board.children.size(), 5u);
  EXPECT_FALSE(board.children[0].visible);
  EXPECT_FLOAT_EQ(board.children[0].y, 20);
  EXPECT_FLOAT_EQ(board.children[1].text.fontSize, 20);
  // Addresses come back as they were written. No item here is called "pic", and the named form is
  // not turned into the id form by reading.
  EXPECT_EQ(board.children[2].url, "ui://Written/pic");
  EXPECT_EQ(board.children[3].defaultItem, "ui://pw01a1");
  EXPECT_EQ(board.children[3].gearPages, (std::vector<int>{1, 2}));
  EXPECT_FALSE(board.children[4].touchable);
  EXPECT_EQ(back.items[0].kind, Kind::Button);
}

}  // namespace
