/*
 * Builds a UI package in code and registers it under the given name, so that pop-up tests need no
 * package from disk. The dialog nests the message box and two buttons by their item ids, and its
 * controller c1 decides whether the second button is used. The tip is a component of its own, and
 * one further item is larger than the rest.
 */
#pragma once
// A small UI package with the two standard message components of a family-A game, for the
// tests of the pop-ups: "通用提示" (the confirm dialog) and "飘字" (the floating tip).

#include <string>

#include "engine/ui/Package.h"

namespace fama_test {

// The message text grows in height with its content, so a test can pass another font size to get a
// shorter or taller message.
inline void AddDialogPackage(const std::string& name, float messageFontSize = 100) {
  namespace ui = engine::ui;
  ui::PackageDesign d =
      ui::PackageBuilder("tst" + name, name)
          .Item(ui::ItemBuilder("dlg", "通用提示")
                    .Size(500, 400)
                    .Controller("c1", {"one", "two"})
                    .Child(ui::ChildBuilder(ui::Kind::Image, "n15").Size(500, 400))
                    .Child(ui::ChildBuilder(ui::Kind::Text, "n7").Rect(20, 10, 460, 40))
                    .Child(ui::ChildBuilder(ui::Kind::Component, "n22").Url("box").Position(50, 80))
                    .Child(ui::ChildBuilder(ui::Kind::Button, "n20").Url("btn").Position(60, 320))
                    .Child(ui::ChildBuilder(ui::Kind::Button, "n21").Url("btn").Position(300, 320).Gear("c1", {1}))
                    .Child(ui::ChildBuilder(ui::Kind::Image, "n23")))
          .Item(ui::ItemBuilder("box", "Component7_1")
                    .Size(400, 150)
                    .Child(ui::ChildBuilder(ui::Kind::Text, "n10")
                               .Rect(0, 0, 400, 20)
                               .Font("", messageFontSize)
                               .AutoSize(ui::AutoSizeType::Height)))
          .Item(ui::ItemBuilder("btn", "Button18", ui::Kind::Button)
                    .Size(140, 60)
                    .Child(ui::ChildBuilder(ui::Kind::Text, "title").Rect(0, 0, 140, 60)))
          .Item(ui::ItemBuilder("huge", "Huge").Size(1000, 900))
          .Item(ui::ItemBuilder("tip", "飘字")
                    .Size(400, 80)
                    .Child(ui::ChildBuilder(ui::Kind::Image, "n47").Size(400, 80))
                    .Child(ui::ChildBuilder(ui::Kind::Text, "n49").Rect(10, 10, 380, 60)))
          .Build();
  // Item 1 is the message box and its child 0 the text n10, so this line depends on the order of
  // the calls above. It has to run before the design is moved into Package::Add.
  d.items[1].children[0].text.lineSpacing = 0;
  ui::Package::Add(std::move(d));
}

}  // namespace fama_test
