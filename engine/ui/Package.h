#pragma once
// UI packages: designed components and images, added from a description and created by
// package and item name or by "ui://" address.
//
//   ui::Package::AddFromJson(text);                  // or Add(PackageBuilder(...).Build())
//   auto main = ui::Package::CreateObject("teenpatti", "Main");      // NodePtr, none if absent
//   ui::Package::CreateObjectAsync("teenpatti", "Main", [](ui::NodePtr obj) { ... });
//   ui::ObjectFactory::SetExtension<MainView>("ui://egupsbvaqmml0");   // class binding
//
// Addresses: "ui://" + package id + item id, or "ui://" + package name + "/" + item name
// (names may be any UTF-8 text). Creating a component builds its controllers, then its
// children (nested components complete, their own hook run), then its transitions, and last
// runs its ConstructFromDesign hook.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/AsyncOperation.h"
#include "engine/ui/Component.h"
#include "engine/ui/Design.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shortest time a movie clip item may show each frame (seconds): a description with a
// shorter one, or one that is not a number, is refused.
inline constexpr float kMinFrameInterval = 0.001f;
// The most nodes that creating one object may build, counted through every item it names
// (a real screen builds a few hundred). A description whose item would build more, or whose
// items name each other round in a circle, is refused when it is read; creating an object
// that would build more from items of other packages fails with PackageError.
inline constexpr int kMaxNodesPerObject = 20000;

// Gives a package resource by name, extension and kind: the description text (extension
// ".json"), an atlas texture or a sound clip; nothing when it is missing.
using ResourceResolver =
    std::function<Resource(const std::string& name, const std::string& extension, ResourceKind kind)>;

class Package {
 public:
  explicit Package(PackageDesign design);

  const std::string& id() const { return design_.id; }
  const std::string& name() const { return design_.name; }
  const PackageDesign& design() const { return design_; }
  std::shared_ptr<const ItemDesign> GetItem(std::string_view idOrName) const;
  std::shared_ptr<const ItemDesign> GetItemById(std::string_view id) const;
  std::shared_ptr<const ItemDesign> GetItemByName(std::string_view name) const;
  NodePtr CreateObject(std::string_view itemName) const;
  // The package's atlases and sounds that its resolver gave when it was added; none for a
  // name it did not give (and for packages added from a description alone).
  TexturePtr GetTexture(std::string_view name) const;
  AudioClipPtr GetSound(std::string_view name) const;

  // ----- the registry
  // Adds a package; a package of the same id or name already added is kept and returned.
  // A description that is not sound throws PackageError.
  static Package* Add(PackageDesign design);
  static Package* AddFromJson(std::string_view json);
  static Package* AddFromFile(const std::string& path);
  // Asks the resolver for the description (resource `name`, extension ".json"), then for each
  // atlas and sound the description lists.
  static Package* Add(const std::string& name, ResourceResolver resolver);
  // The same, read in the toolkit's next frame; the operation ends with the package, or
  // fails with the reason.
  class LoadOperation : public AsyncOperation {
   public:
    Package* package() const { return package_; }

   private:
    friend class Package;
    Package* package_ = nullptr;
    void Complete(Package* p, std::string error) {
      package_ = p;
      Finish(std::move(error));
    }
    bool CanCompleteWithoutFrames() const override { return false; }
  };
  static std::shared_ptr<LoadOperation> AddAsync(const std::string& name, ResourceResolver resolver,
                                                 std::function<void(Package*)> done = {});
  // By id or name; false when no such package is added.
  static bool Remove(std::string_view idOrName);
  static void RemoveAll();
  static Package* GetByName(std::string_view name);
  static Package* GetById(std::string_view id);
  static bool IsLoaded(std::string_view idOrName);
  static std::vector<Package*> All();

  // ----- items and objects
  static std::shared_ptr<const ItemDesign> GetItemByUrl(std::string_view url);
  // The id address of a named item, empty when it is not found.
  static std::string GetItemUrl(std::string_view packageName, std::string_view itemName);
  // Any form of address to the id form; empty when it is not found.
  static std::string NormalizeUrl(std::string_view url);
  static NodePtr CreateObject(std::string_view packageName, std::string_view itemName);
  static NodePtr CreateObjectFromUrl(std::string_view url);
  // Creates the object in the toolkit's next frame and hands it over (none when it cannot).
  static void CreateObjectAsync(std::string_view packageName, std::string_view itemName,
                                std::function<void(NodePtr)> done);
  static NodePtr CreateItem(const std::shared_ptr<const ItemDesign>& item);

  static PackageDesign ParseJson(std::string_view json);

 private:
  PackageDesign design_;
  std::vector<std::shared_ptr<const ItemDesign>> items_;
  std::map<std::string, std::shared_ptr<const ItemDesign>, std::less<>> byId_, byName_;
  std::map<std::string, Resource, std::less<>> resources_;
};

// Class binding: objects built from an item are made by the class registered for its address.
class ObjectFactory {
 public:
  using Creator = std::function<Ptr<Component>()>;
  // A later registration for the same address replaces the earlier one.
  static void SetExtension(const std::string& url, Creator creator);
  template <class T>
  static void SetExtension(const std::string& url) {
    SetExtension(url, [] { return std::make_shared<T>(); });
  }
  static void RemoveExtension(const std::string& url);
  static bool HasExtension(const std::string& url);
  // The loader class: every loader the toolkit makes is made by it.
  using LoaderCreator = std::function<Ptr<Loader>()>;
  static void SetLoaderClass(LoaderCreator creator);
  template <class T>
  static void SetLoaderClass() {
    SetLoaderClass([] { return std::make_shared<T>(); });
  }
  static Ptr<Loader> NewLoader();
  static Ptr<Component> NewComponent(const ItemDesign& item);
  static void Clear();
};

// Builds package descriptions in code.
//
//   PackageDesign d = PackageBuilder("p1", "Demo")
//       .Item(ItemBuilder("c1", "Panel").Size(400, 300)
//                 .Controller("c1", {"off", "on"})
//                 .Child(ChildBuilder(Kind::Text, "title").Rect(10, 10, 100, 30).Text("Hi"))
//                 .Child(ChildBuilder(Kind::Button, "ok").Url("b1").Position(10, 200)))
//       .Item(ItemBuilder("b1", "OkButton", Kind::Button).Size(80, 40))
//       .Build();
class ChildBuilder {
 public:
  ChildBuilder(Kind kind, std::string name);
  ChildBuilder& Url(std::string url);
  ChildBuilder& Position(float x, float y);
  ChildBuilder& Size(float w, float h);
  ChildBuilder& Rect(float x, float y, float w, float h);
  ChildBuilder& Scale(float sx, float sy);
  ChildBuilder& Pivot(float px, float py, bool asAnchor = false);
  ChildBuilder& Rotation(float degrees);
  ChildBuilder& Alpha(float a);
  ChildBuilder& Visible(bool v);
  ChildBuilder& Touchable(bool v);
  ChildBuilder& Grayed(bool v);
  ChildBuilder& SortingOrder(int order);
  ChildBuilder& Data(std::string customData);
  ChildBuilder& Tint(Color c);
  ChildBuilder& InGroup(std::string group);
  ChildBuilder& Gear(std::string controller, std::vector<int> pages);
  ChildBuilder& Text(std::string text);
  ChildBuilder& Font(std::string font, float size);
  ChildBuilder& TextColor(Color c);
  ChildBuilder& Align(AlignType a);
  ChildBuilder& AutoSize(AutoSizeType a);
  ChildBuilder& WordWrap(bool v);
  ChildBuilder& Stroke(float width, Color color);
  ChildBuilder& Title(std::string title);
  ChildBuilder& Icon(std::string icon);
  ChildBuilder& Selected(bool v);
  ChildBuilder& LoaderUrl(std::string url);
  ChildBuilder& Progress(float value, float max, float min = 0);
  ChildBuilder& Fill(FillMethod method, float amount, int origin = 0);
  ChildBuilder& Rectangle(float lineSize, Color line, Color fill);
  ChildBuilder& Opaque(bool v);
  ChildBuilder& DefaultItem(std::string url);
  ChildBuilder& ListLayoutType(int layout, float lineGap = 0, float columnGap = 0);
  ChildBuilder& Scroll(std::string scroll, bool pageMode = false);
  ChildBuilder& Margins(Margin margin);
  const ChildDesign& design() const { return d_; }

 private:
  ChildDesign d_;
};

class ItemBuilder {
 public:
  ItemBuilder(std::string id, std::string name, Kind kind = Kind::Component);
  ItemBuilder& Size(float w, float h);
  ItemBuilder& Opaque(bool v);
  ItemBuilder& Data(std::string customData);
  ItemBuilder& Mode(ButtonMode mode);
  ItemBuilder& Controller(std::string name, std::vector<std::string> pages, int selected = 0);
  ItemBuilder& Transition(TransitionDesign transition);
  ItemBuilder& Child(const ChildBuilder& child);
  ItemBuilder& Scroll(std::string scroll, bool pageMode = false);
  ItemBuilder& Margins(Margin margin);
  ItemBuilder& Frames(int count, float interval);
  const ItemDesign& design() const { return d_; }

 private:
  ItemDesign d_;
};

class PackageBuilder {
 public:
  PackageBuilder(std::string id, std::string name);
  PackageBuilder& Item(const ItemBuilder& item);
  PackageDesign Build() const { return d_; }

 private:
  PackageDesign d_;
};

}  // namespace engine::ui
