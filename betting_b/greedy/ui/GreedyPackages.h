#pragma once
// The UI packages of the greedy wheel: the standard edition's "Greedy", the carnival edition's
// "Greedy" (its half-screen layout; the same package id, the items it shares with the standard
// package keep their ids) and "Greedy2" (the full-screen layout). Each has its binding table
// (UiBinding.h) and a layout; the shipped package descriptions are made from both.
//
//   GreedyBinder<CarnivalGame>::BindAll();   // lu::casino::greedy::ui::Greedy::GreedyBinder
//   Greedy2Binder::BindAll();

#include <cstddef>
#include <string>

#include "betting_b/common/GameProfile.h"
#include "betting_b/common/UiBinding.h"

namespace betting_b::greedy {

enum class GreedyPackage { Standard, Carnival, Carnival2 };

const BindingTable& BindingsOf(GreedyPackage package);
// The package description as it ships (assets/<edition>/<name>.json).
engine::ui::PackageDesign PackageOf(GreedyPackage package);
// Where the description ships, relative to the greedy folder: "assets/standard/Greedy.json".
std::string PackageFileOf(GreedyPackage package);

// The package "Greedy" of an edition.
constexpr GreedyPackage GreedyPackageOf(bool carnival) {
  return carnival ? GreedyPackage::Carnival : GreedyPackage::Standard;
}

template <class Game>
struct GreedyBinderOf {
  // Registers every class of the edition's "Greedy"; the number of addresses.
  static std::size_t BindAll() { return betting_b::BindAll(BindingsOf(GreedyPackageOf(Game::profile.hasScreenType))); }
};

struct Greedy2Binder {
  static std::size_t BindAll() { return betting_b::BindAll(BindingsOf(GreedyPackage::Carnival2)); }
};

}  // namespace betting_b::greedy

namespace qel::greedy::ui::Greedy {
using GreedyBinder = betting_b::greedy::GreedyBinderOf<betting_b::GreedyGame>;
}  // namespace qel::greedy::ui::Greedy
namespace lu::casino::greedy::ui::Greedy {
using GreedyBinder = betting_b::greedy::GreedyBinderOf<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::ui::Greedy
namespace lu::casino::greedy::ui::Greedy2 {
using Greedy2Binder = betting_b::greedy::Greedy2Binder;
}  // namespace lu::casino::greedy::ui::Greedy2
