/*
 * Registers four small scene components with the engine under their own names, and gives Preload
 * its one behaviour: on start it hands its configured scene name to the native bridge.
 */
#include "host/SmallComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/NativeBridge.h"

TREVIK_REGISTER_COMPONENT(GameGlobalController, "GameGlobalController");
TREVIK_REGISTER_COMPONENT(LoadCompletedEvent, "LoadCompletedEvent",
                          .Field("frame", &LoadCompletedEvent::frame)
                          .Field("invoke", &LoadCompletedEvent::invoke));
TREVIK_REGISTER_COMPONENT(ObjectsToLoad, "ObjectsToLoad");

void Preload::Start() { Lumo::NativeBridge::LoadScene(SceneToLoad); }

TREVIK_REGISTER_COMPONENT(Preload, "Preload", .Field("SceneToLoad", &Preload::SceneToLoad));
