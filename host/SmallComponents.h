#pragma once
// Components that scenes carry without behaviour of their own.

#include <string>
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

// Loads its avatar scene through the native bridge when it starts.
class Preload : public engine::Component {
 public:
  std::string SceneToLoad;
  void Start() override;
};
