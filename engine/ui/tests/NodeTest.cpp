// Objects: children, ordering, geometry and coordinates, relations, disposal, handler lists
// and the dump.

#include <cmath>
#include <limits>

#include "engine/render/Texture2D.h"
#include "engine/ui/tests/UiFixture.h"

namespace {

class NodeTest : public UiTest {};

void ExpectNear(glm::vec2 a, glm::vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
  EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

std::vector<std::string> Names(const ui::Component& c) {
  std::vector<std::string> out;
  for (auto& n : c.children()) out.push_back(n->name());
  return out;
}

TEST_F(NodeTest, ChildrenByNameIndexAndPath) {
  auto top = Box("top", 0, 0, 100, 100);
  auto a = Box("a", 0, 0, 10, 10);
  auto b = Box("b", 0, 0, 10, 10);
  auto twin = Box("a", 0, 0, 10, 10);
  auto leaf = std::make_shared<ui::TextField>();
  leaf->SetName("leaf");
  top->AddChild(a);
  top->AddChild(b);
  top->AddChild(twin);
  b->AddChild(leaf);

  EXPECT_EQ(top->GetChild("a"), a);  // the first of that name
  EXPECT_EQ(top->GetChildAt(1), b);
  EXPECT_EQ(top->GetChildAt(5), nullptr);
  EXPECT_EQ(top->GetChildByPath("b.leaf"), leaf);
  EXPECT_EQ(top->GetChildByPath("b.none"), nullptr);
  EXPECT_EQ(top->GetChildByPath("b.leaf.deeper"), nullptr);
  EXPECT_TRUE(top->IsAncestorOf(leaf.get()));

  auto first = Box("first", 0, 0, 1, 1);
  top->AddChildAt(first, 0);
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"first", "a", "b", "a"}));

  // Moving a child to another parent takes it off the first.
  a->AddChild(leaf);
  EXPECT_EQ(leaf->parent(), a.get());
  EXPECT_EQ(b->numChildren(), 0);
  EXPECT_THROW(leaf->parent()->AddChild(top), std::invalid_argument);

  top->RemoveChild(twin.get());
  EXPECT_FALSE(twin->isDisposed());
  EXPECT_EQ(twin->parent(), nullptr);
  top->RemoveChild(b.get(), true);
  EXPECT_TRUE(b->isDisposed());
  first->RemoveFromParent();
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"a"}));
  top->RemoveChildren(0, -1, true);
  EXPECT_EQ(top->numChildren(), 0);
  EXPECT_TRUE(a->isDisposed());
  EXPECT_TRUE(leaf->isDisposed());  // with its own children
}

TEST_F(NodeTest, ChildrenAreOrderedBySortingOrderThenInsertion) {
  auto top = Box("top", 0, 0, 100, 100);
  auto high = Box("high", 0, 0, 1, 1);
  high->SetSortingOrder(1000);
  top->AddChild(high);
  top->AddChild(Box("one", 0, 0, 1, 1));
  top->AddChild(Box("two", 0, 0, 1, 1));
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"one", "two", "high"}));
  top->GetChild("one")->SetSortingOrder(2000);
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"two", "high", "one"}));
  top->SetChildIndex(top->GetChild("two").get(), 5);  // stays within its band
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"two", "high", "one"}));
}

TEST_F(NodeTest, ChildrenAddedOnTopTogetherTakeThePlacesTheyWouldTakeOneByOne) {
  auto top = Box("top", 0, 0, 100, 100);
  root->AddChild(top);
  auto high = Box("high", 0, 0, 1, 1);
  high->SetSortingOrder(5);
  top->AddChild(high);
  top->AddChild(Box("a", 0, 0, 1, 1));
  top->AddChild(Box("b", 0, 0, 1, 1));
  // A reorder after the additions moves the child from the place they gave it.
  high->SetSortingOrder(0);
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"a", "b", "high"}));
  high->SetSortingOrder(5);
  top->AddChild(Box("c", 0, 0, 1, 1));
  top->AddChildAt(Box("first", 0, 0, 1, 1), 1);  // an index counts in the settled order
  EXPECT_EQ(top->GetChildIndex(high.get()), 4);
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"a", "first", "b", "c", "high"}));
  auto twin = Box("a", 0, 0, 1, 1);
  twin->SetSortingOrder(9);
  top->AddChild(twin);
  top->AddChild(Box("d", 0, 0, 1, 1));
  EXPECT_EQ(top->GetChild("a")->sortingOrder(), 0);  // the first of that name in the order
  EXPECT_EQ(top->GetChildAt(4)->name(), "d");
  EXPECT_EQ(top->GetChildAt(6), twin);
  top->RemoveChildAt(0);
  EXPECT_EQ(Names(*top), (std::vector<std::string>{"first", "b", "c", "d", "high", "a"}));
}

TEST_F(NodeTest, CoordinatesConvertThroughARotatedScaledParentAndBack) {
  root->SetContentScaleFactor(375, 667);  // 2 pixels per unit on 750 x 1334
  auto parent = Box("parent", 100, 50, 200, 100);
  parent->SetPivot(0.5f, 0.5f);  // turns around its centre (200, 100)
  parent->SetRotation(90);
  parent->SetScale(2, 2);
  auto child = Box("child", 10, 20, 30, 40);
  parent->AddChild(child);
  root->AddChild(parent);

  // Child's local (0, 0) is parent-local (10, 20): 90 from the centre (100, 50) is (-90, -30),
  // scaled (-180, -60), turned a quarter clockwise (60, -180), back at (200, 100) = (260, -80).
  ExpectNear(child->LocalToRoot({0, 0}), {260, -80});
  ExpectNear(child->LocalToGlobal({0, 0}), {520, -160});
  ExpectNear(child->GlobalToLocal({520, -160}), {0, 0});
  ExpectNear(child->RootToLocal(child->LocalToRoot({7, 9})), {7, 9});
  ExpectNear(parent->LocalToParent({200, 100}), {100, 300});

  // With the pivot as anchor, (x, y) is where the pivot lies.
  auto anchored = Box("anchored", 100, 100, 40, 20);
  anchored->SetPivot(0.5f, 0.5f, true);
  root->AddChild(anchored);
  ExpectNear(anchored->LocalToRoot({20, 10}), {100, 100});
  ExpectNear(anchored->LocalToRoot({0, 0}), {80, 90});

  // A size change around a pivot keeps the pivot in place.
  auto grow = Box("grow", 0, 0, 100, 100);
  grow->SetPivot(0.5f, 0.5f);
  grow->SetSize(200, 100);
  EXPECT_FLOAT_EQ(grow->x(), -50);
}

// A combined transform turns about the pivot and stands for scale and skew, which keep their
// values, until the skew pair is set again; the blend mode is plain state.
TEST_F(NodeTest, ACombinedTransformStandsForScaleAndSkewUntilTheSkewIsSet) {
  auto box = Box("box", 100, 100, 40, 20);
  box->SetPivot(0.5f, 0.5f);  // about (120, 110)
  box->SetScale(3, 3);
  box->SetTransform(0, 2, -1, 0);  // (x, y) to (-y, 2x)
  EXPECT_FLOAT_EQ(box->scaleX(), 3);
  // Local (30, 10) is (10, 0) from the pivot: to (0, 20).
  ExpectNear(box->LocalToParent({30, 10}), {120, 130});
  ExpectNear(box->ParentToLocal({120, 130}), {30, 10});
  box->SetSkew(0, 0);
  EXPECT_FALSE(box->transform().has_value());
  ExpectNear(box->LocalToParent({30, 10}), {150, 110});  // back to the scale of 3

  EXPECT_EQ(box->blendMode(), ui::BlendMode::Normal);
  box->SetBlendMode(ui::BlendMode::Add);
  EXPECT_EQ(box->blendMode(), ui::BlendMode::Add);
}

// An image showing a texture takes the texture's size; a scale-9 grid is kept as given.
TEST_F(NodeTest, AnImageTakesTheSizeOfItsTexture) {
  auto image = std::make_shared<ui::Image>();
  image->SetSize(5, 5);
  image->SetScale9Grid(glm::vec4(4, 4, 10, 2));
  auto region = std::make_shared<ui::Texture>(ui::Texture{"coin", 64, 32});
  region->region = {64, 32, 64, 32};
  region->offset = {32, 16};
  image->SetTexture(region);
  EXPECT_EQ(image->size(), glm::vec2(64, 32));
  EXPECT_EQ(image->texture()->offset, glm::vec2(32, 16));
  EXPECT_EQ(image->scale9Grid(), glm::vec4(4, 4, 10, 2));
  image->SetTexture(nullptr);
  EXPECT_EQ(image->size(), glm::vec2(64, 32));
}

// An image item's size comes from its package: one past int's range gives a texture of the
// largest size, not a wrapped one.
TEST_F(NodeTest, ALoaderOfAnImageSizedPastIntsRangeKeepsItsSizeInRange) {
  ui::Package::Add(ui::PackageBuilder("big1", "Big")
                       .Item(ui::ItemBuilder("huge", "Huge", ui::Kind::Image).Size(1e30f, 3e9f))
                       .Build());
  auto loader = std::make_shared<ui::Loader>();
  loader->SetUrl("ui://Big/Huge");
  ASSERT_NE(loader->texture(), nullptr);
  EXPECT_EQ(loader->texture()->width, std::numeric_limits<int>::max());
  EXPECT_EQ(loader->texture()->height, std::numeric_limits<int>::max());
}

TEST_F(NodeTest, ALoaderShowsATextureMadeFromPixels) {
  std::vector<uint8_t> rgba(4 * 2 * 4, 0);
  rgba[0] = 200;  // the first pixel red
  auto pixels = std::make_shared<engine::Texture2D>(4, 2, std::move(rgba));
  ui::TexturePtr texture = ui::Texture::FromPixels(pixels, "avatar");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "avatar");
  EXPECT_EQ(texture->width, 4);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->pixels, pixels);
  EXPECT_EQ(ui::Texture::FromPixels(nullptr), nullptr);

  auto loader = std::make_shared<ui::Loader>();
  loader->SetSize(65, 65);
  loader->SetUrl("ui://P/icon");
  loader->SetTexture(texture);
  EXPECT_EQ(loader->url(), "");  // the texture replaces the address
  EXPECT_EQ(loader->size(), glm::vec2(65, 65));
  ASSERT_NE(loader->texture(), nullptr);
  EXPECT_EQ(loader->texture()->pixels->GetPixel32(0, 0).r, 200);
  loader->SetAutoSize(true);
  loader->SetTexture(ui::Texture::FromPixels(pixels));
  EXPECT_EQ(loader->size(), glm::vec2(4, 2));
  loader->SetTexture(nullptr);
  EXPECT_EQ(loader->texture(), nullptr);
}

TEST_F(NodeTest, CentreFullScreenAndRelationsToTheRoot) {
  auto panel = Box("panel", 0, 0, 150, 334);
  root->AddChild(panel);
  panel->Center();
  EXPECT_EQ(panel->xy(), glm::vec2(300, 500));

  auto cover = Box("cover", 0, 0, 0, 0);
  root->AddChild(cover);
  cover->MakeFullScreen();
  cover->AddRelation(root, ui::RelationType::Size);
  panel->AddRelation(root, ui::RelationType::Center);

  stage().SetSize(1000, 1534);  // 250 wider, 200 higher
  EXPECT_EQ(cover->size(), glm::vec2(1000, 1534));
  EXPECT_EQ(panel->xy(), glm::vec2(425, 600));  // still centred
  EXPECT_EQ(panel->size(), glm::vec2(150, 334));

  cover->RemoveRelation(root, ui::RelationType::Size);
  stage().SetSize(750, 1334);
  EXPECT_EQ(cover->size(), glm::vec2(1000, 1534));
}

TEST_F(NodeTest, DepthIsKeptBesideThePlaneAndAnnouncedAsAMove) {
  auto panel = Box("panel", 10, 20, 100, 100);
  auto child = Box("child", 5, 5, 10, 10);
  panel->AddChild(child);
  int moves = 0;
  panel->onPositionChanged().Add([&] { ++moves; });
  panel->SetZ(-30);
  EXPECT_EQ(panel->position(), glm::vec3(10, 20, -30));
  EXPECT_EQ(moves, 1);
  panel->SetPosition(10, 20, -30);  // nothing changes
  EXPECT_EQ(moves, 1);
  panel->SetPosition(40, 20, 5);  // one notice for one move
  EXPECT_EQ(panel->position(), glm::vec3(40, 20, 5));
  EXPECT_EQ(moves, 2);
  panel->SetPosition(40, 20, 6);
  EXPECT_EQ(moves, 3);
  // Depth takes no part in the plane's coordinates.
  ExpectNear(child->LocalToGlobal({0, 0}), {45, 25});
}

TEST_F(NodeTest, ADisposedObjectIgnoresSettersAndFiresNothing) {
  auto panel = Box("panel", 0, 0, 100, 100);
  auto text = std::make_shared<ui::TextField>();
  text->SetText("before");
  panel->AddChild(text);
  root->AddChild(panel);
  int clicks = 0, removed = 0;
  text->onClick().Add([&] { ++clicks; });
  text->onRemovedFromStage().Add([&] { ++removed; });
  panel->Dispose();
  EXPECT_EQ(removed, 1);  // it left the stage as the panel went
  EXPECT_TRUE(text->isDisposed());
  EXPECT_EQ(panel->parent(), nullptr);
  EXPECT_EQ(root->numChildren(), 0);

  text->SetText("after");
  text->SetXY(5, 5);
  text->SetVisible(false);
  panel->AddChild(std::make_shared<ui::Image>());
  EXPECT_EQ(text->text(), "before");
  EXPECT_EQ(text->xy(), glm::vec2(0, 0));
  EXPECT_TRUE(text->visible());
  EXPECT_EQ(panel->numChildren(), 0);
  EXPECT_FALSE(stage().Tap(text.get()));
  text->Emit(ui::EventType::Click);
  EXPECT_EQ(clicks, 0);
  panel->Dispose();  // twice is harmless
}

TEST_F(NodeTest, AChildHeldOnlyByItsParentDisposesOfItself) {
  auto panel = Box("panel", 0, 0, 100, 100);
  {
    auto owned = Box("inner", 0, 0, 10, 10);
    owned->AddChild(Box("leaf", 0, 0, 1, 1));
    panel->AddChild(owned);
  }
  std::weak_ptr<ui::Node> inner = panel->GetChild("inner");
  std::weak_ptr<ui::Node> leaf = panel->GetChildByPath("inner.leaf");
  auto* raw = dynamic_cast<ui::Component*>(inner.lock().get());
  ASSERT_NE(raw, nullptr);
  raw->Dispose();
  EXPECT_EQ(panel->numChildren(), 0);
  EXPECT_TRUE(inner.expired());
  EXPECT_TRUE(leaf.expired());
}

namespace {
struct Owner {
  void A() {}
  void B() {}
  virtual void V() {}
  virtual ~Owner() = default;
};
}  // namespace

TEST_F(NodeTest, MethodKeysAreTheSameForTheSameMethodOfTheSameObject) {
  Owner x, y;
  EXPECT_EQ(ui::HandlerKey::Method(&x, &Owner::A), ui::HandlerKey::Method(&x, &Owner::A));
  EXPECT_NE(ui::HandlerKey::Method(&x, &Owner::A), ui::HandlerKey::Method(&x, &Owner::B));
  EXPECT_NE(ui::HandlerKey::Method(&x, &Owner::A), ui::HandlerKey::Method(&y, &Owner::A));
  EXPECT_EQ(ui::HandlerKey::Method(&x, &Owner::V), ui::HandlerKey::Method(&x, &Owner::V));
  EXPECT_NE(ui::HandlerKey::Method(&x, &Owner::V), ui::HandlerKey::Method(&x, &Owner::A));
  ui::HandlerList<> list;
  int ran = 0;
  list.Add(ui::HandlerKey::Method(&x, &Owner::A), [&] { ++ran; });
  list.Add(ui::HandlerKey::Method(&x, &Owner::A), [&] { ran += 10; });
  list.Invoke();
  EXPECT_EQ(ran, 1);
}

TEST_F(NodeTest, HandlerListsKeepIdentityByKey) {
  ui::EventListener list;
  std::vector<std::string> ran;
  int owner = 0;
  list.Add({&owner, "a"}, [&] { ran.push_back("a"); });
  list.Add({&owner, "a"}, [&] { ran.push_back("a again"); });  // no second copy
  list.Add({&owner, "b"}, [&] { ran.push_back("b"); });
  ui::HandlerKey token = list.Add([&](ui::EventContext&) { ran.push_back("token"); });
  ui::EventContext c;
  list.Invoke(c);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "token"}));

  ran.clear();
  EXPECT_TRUE(list.Remove({&owner, "a"}));
  EXPECT_FALSE(list.Remove({&owner, "a"}));
  EXPECT_TRUE(list.Remove(token));
  list.Invoke(c);
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));

  ran.clear();
  list.Set([&] { ran.push_back("only"); });
  list.Invoke(c);
  EXPECT_EQ(ran, (std::vector<std::string>{"only"}));

  // A handler that removes another during a raise: the removed one does not run.
  ui::HandlerList<> plain;
  ran.clear();
  plain.Add({&owner, "first"}, [&] {
    ran.push_back("first");
    plain.Remove({&owner, "second"});
  });
  plain.Add({&owner, "second"}, [&] { ran.push_back("second"); });
  plain.Add({&owner, "throws"}, [] { throw std::runtime_error("handler failed"); });
  plain.Add({&owner, "last"}, [&] { ran.push_back("last"); });
  plain.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
  EXPECT_TRUE(log.Contains("handler failed"));
}

TEST_F(NodeTest, DumpShowsNamesKindsVisibilityAndTexts) {
  auto panel = Box("panel", 1, 2, 30, 40);
  panel->AddController("c1", {"a", "b"}, 1);
  auto t = std::make_shared<ui::TextField>();
  t->SetName("label");
  t->SetText("Hi");
  t->SetVisible(false);
  panel->AddChild(t);
  auto b = std::make_shared<ui::Button>();
  b->SetName("go");
  b->SetTitle("Go");
  panel->AddChild(b);
  EXPECT_EQ(ui::Dump(*panel),
            "Component \"panel\" (1,2 30x40) c1=1\n"
            "  TextField \"label\" (0,0 12x12) hidden text=\"Hi\"\n"
            "  Button \"go\" (0,0 0x0) title=\"Go\"\n");
}

}  // namespace
