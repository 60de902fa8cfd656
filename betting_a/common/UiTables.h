#pragma once
// The designed components of each family-A UI package as data: for each generated view class,
// its component, item id, kind, named children in bind order (with their kinds, or the
// generated class of a nested component), controllers and transitions. One table per game is
// the single source of the view classes' bindings (GenComponent) and of the package
// descriptions the games ship (UiPackages), so the two cannot drift.

#include <optional>
#include <string>
#include <vector>

#include "betting_a/common/Profile.h"

namespace qel::betting_a {

struct UiChild {
  std::string name;
  std::string kind;  // image, text, loader, shape, list, group, movie, input, component, or a class "UI_..."
  bool nested() const { return kind.rfind("UI_", 0) == 0; }
};

struct UiClass {
  std::string className;  // "UI_Main"
  std::string component;  // "Main"
  std::string item;       // "qmml0"
  bool button = false;
  std::vector<UiChild> children;
  std::vector<std::string> controllers;
  std::vector<std::string> transitions;
};

struct UiTable {
  std::string packageId;    // "egupsbva", "4ox2ar4s"
  std::string packageName;  // "teenpatti", ...
  std::vector<UiClass> classes;

  const UiClass* ByClass(const std::string& className) const;
  const UiClass* ByComponent(const std::string& component) const;
  // "ui://" + package id + item id.
  std::string Url(const UiClass& c) const { return "ui://" + packageId + c.item; }
  std::string UrlOfComponent(const std::string& component) const;
};

// The table of a game.
const UiTable& UiTableOf(GameKind kind);

}  // namespace qel::betting_a
