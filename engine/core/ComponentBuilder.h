#pragma once
// The builder of a registered component type's fields (ComponentRegistry::Builder<T>, defined in
// ComponentRegistry.h), declared for the headers that offer a set of fields to register
// (Renderable::Fields<T>): they need not bring the registry and its JSON conversions to every
// file that includes them.

namespace engine {

template <class T>
class ComponentBuilder;

}  // namespace engine
