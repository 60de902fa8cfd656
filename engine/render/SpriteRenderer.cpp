/*
 * Registers the sprite renderer with the fields common to renderables, which Renderable::Fields
 * adds, followed by its own colour and sprite.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"

TREVIK_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer",
                          .With(engine::Renderable::Fields<engine::SpriteRenderer>)
                          .Field("color", &engine::SpriteRenderer::color)
                              .Field("sprite", &engine::SpriteRenderer::sprite));
