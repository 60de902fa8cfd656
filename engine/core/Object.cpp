/*
 * Gives each object an id from an atomic counter and a token it owns, whose release makes its Refs
 * test false.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_nextId{1};
}

Object::Object() : id_(g_nextId.fetch_add(1)), alive_(std::make_shared<int>(0)) {}
Object::~Object() = default;

void ThrowMissingObject(std::string_view what) {
  throw MissingObjectError(std::string(what) + ": the object is missing (null or destroyed)");
}

}  // namespace engine
