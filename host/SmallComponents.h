#pragma once
// Components that scenes carry without behaviour of their own.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Sits on the persistent "NativeBridge" object.
class GameGlobalController : public engine::Component {};

class LoadCompletedEvent : public engine::Component {
 public:
  int frame = 0;
  bool invoke = false;
};

class ObjectsToLoad : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objectsToLoad;
};
