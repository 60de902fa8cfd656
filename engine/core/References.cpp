/*
 * Turns the JSON value of a reference field into the node or component it names, by way of a
 * ReferenceScope. NodePath checks the shape both kinds share, then each resolver checks
 * "component" and asks the scope. A malformed value is reported and gives nullptr, not an
 * exception.
 */
#include "engine/core/References.h"
#include "engine/core/Json.h"

namespace engine::detail {
namespace {

// The path of a reference value, or nullptr (reported) when it has none.
const std::string* NodePath(const nlohmann::json& value, const ReferenceScope& scope) {
  if (!value.is_object() || !value.contains("node") || !value["node"].is_string()) {
    scope.Report("expected {\"node\": path}, not " + WriteJson(value));
    return nullptr;
  }
  // Points into `value`, so it is valid only while the document is.
  return value["node"].get_ptr<const std::string*>();
}

}  // namespace

GameObject* ResolveNodeReference(const nlohmann::json& value, const ReferenceScope& scope) {
  const std::string* path = NodePath(value, scope);
  if (!path) return nullptr;
  if (value.contains("component")) {
    scope.Report("the field holds a node, not a component (" + WriteJson(value) + ")");
    return nullptr;
  }
  GameObject* node = scope.FindNode(*path);
  if (!node) scope.Report("no node at '" + *path + "'");
  return node;
}

Component* ResolveComponentReference(const nlohmann::json& value, const ReferenceScope& scope) {
  const std::string* path = NodePath(value, scope);
  if (!path) return nullptr;
  if (!value.contains("component") || !value["component"].is_string()) {
    scope.Report("expected {\"node\": path, \"component\": type} for a component, not " + WriteJson(value));
    return nullptr;
  }
  // FindComponent reports its own failures, unlike FindNode, so nothing is reported here.
  return scope.FindComponent(*path, value["component"].get<std::string>());
}

}  // namespace engine::detail
