/*
 * Shows a test view with a looping standby animation, then loads the game scene after a delay. The
 * Scene coroutine builds the view, waits for the atlas and only then starts the player and the
 * timer. OnDestroy may come before these steps are done, so it cancels the timer, ends the life
 * token the coroutine checks and frees what exists so far.
 */
#include "betting_b/phoenix/dev/DevStart.h"

#include "betting_b/common/UILayer.h"
#include "betting_b/phoenix/Phoenix.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

void DevStart::init() { StartCoroutine(Scene()); }

engine::Routine DevStart::Scene() {
  LifeToken alive = life_.token();
  view_ = CreateInstance<ui::Component>("testUi");
  if (!view_) {
    context().log("the test view could not be created", engine::LogType::Error);
    co_return;
  }
  const auto [w, h] = viewSize();
  view_->SetSize(static_cast<float>(w), static_cast<float>(h));
  context().uiLayer().setActualSize(w, h);
  ui::Root::Instance()->AddChild(view_);

  atlas_ = engine::ContentSystem::LoadAssetAsync<engine::SpriteSheet>(kAtlas);
  co_await atlas_;
  // The component may be destroyed during the wait; the token is a local of the coroutine, so it
  // can be tested before any member is touched.
  if (!alive.alive()) co_return;
  // A failed load is logged and the start-up goes on.
  if (atlas_.Status() != engine::AsyncOperationStatus::Succeeded)
    context().log(std::string("the atlas ") + kAtlas + " did not load", engine::LogType::Error);
  atlasLoaded_ = true;
  standby_ = SwfPlayer::getSwf(swf_, "laohujinew002fh", "mc_laohujinewfh2_daiji");
  standby_->attach(Field<ui::Component>(view_.get(), "n1"), false).onStop(false, nullptr).play(true, 0);
  // OnDestroy removes the timer by this same key.
  ui::Timers::Instance().Add({this, "scene"}, kSceneDelaySeconds, 1, [] {
    engine::SceneManager::LoadSceneAsync(kGameScene, engine::LoadSceneMode::Single);
  });
}

void DevStart::OnDestroy() {
  ui::Timers::Instance().Remove({this, "scene"});
  life_.end();
  GameComponent::OnDestroy();
  assets_.ClearResouce();
  standby_.reset();
  if (view_) {
    view_->RemoveFromParent();
    view_->Dispose();
    view_.reset();
  }
  if (atlas_.IsValid()) engine::ContentSystem::Release(atlas_);
}

}  // namespace betting_b::phoenix

namespace qel::phoenix {
using Test = betting_b::phoenix::DevStartOf<betting_b::PhoenixGame>;
}  // namespace qel::phoenix

// The development start-up's component type; no shipped scene carries it.
TREVIK_REGISTER_COMPONENT(qel::phoenix::Test, "qel.phoenix.Test");
