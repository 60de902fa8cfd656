/*
 * Registers the group's opacity as a component field named "alpha".
 */
#include "engine/render/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"

TREVIK_REGISTER_COMPONENT(engine::CanvasGroup, "CanvasGroup", .Field("alpha", &engine::CanvasGroup::alpha));
