/*
 * Runs the swipe pager, button press feedback, battle-pass widget, gem counter, scene helpers and
 * theme loading. PageView is a small state machine: OnDragBegin freezes it, OnDragEnd picks a page
 * and sets the target, and Update glides there and then times the rest before an automatic turn.
 * The flags isDrag and stopMove choose the phase, and startTime is the one clock for both the
 * glide and the rest, so each change of phase resets it. ButtonTouch ties its tweens to its object
 * so that a new press, a release or destruction can cancel them. GemUI compares its own copy with
 * VideoSettings::Gem each frame.
 */
#include "shooter/battle/components/UIComponents.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

// Repeats the initial values from the header by hand, so a changed default must be changed in both
// places.
void VideoSettings::ResetForTesting() {
  ViewIdx = 0;
  NextLeader = 2;
  NextRoles = {};
  Gem = 0;
}

// ----- PageView

float PageView::Position() const { return rect ? rect->horizontalNormalizedPosition() : 0.0f; }

void PageView::SetItemNum(int num, float totalWidth) {
  ItemNum = num;
  rect = gameObject()->GetComponent<engine::CanvasScrollView>();
  auto* placement = gameObject()->GetComponent<engine::CanvasPlacement>();
  const float w = placement ? placement->size().x : 0.0f;
  posList.push_back(0);
  for (int i = 1; i <= num - 2; ++i) posList.push_back(w * static_cast<float>(i) / (totalWidth - w));
  posList.push_back(1);
}

// Records and announces the page but doesn't scroll; callers move the view themselves. The index
// is stored before the callback runs, so a listener that reads currentPageIndex sees the new page,
// and choosing the same page again announces nothing.
void PageView::SetPageIndex(int index) {
  if (index == currentPageIndex) return;
  currentPageIndex = index;
  if (OnPageChanged) OnPageChanged(index);
}

void PageView::pageTo(int index) {
  // ItemNum and posList are separate public fields, so the index has to fit both before it is used
  // for the lookup.
  if (index < 0 || index >= ItemNum || static_cast<std::size_t>(index) >= posList.size()) {
    engine::Log::Warning("页码不存在");
    return;
  }
  if (rect) rect->SetHorizontalNormalizedPosition(posList[static_cast<std::size_t>(index)]);
  SetPageIndex(index);
}

void PageView::Update() {
  if (ItemNum < 2) return;
  const float elapsed = static_cast<float>(engine::Time::deltaTime());
  if (!isDrag && !stopMove) {
    startTime += elapsed;  // local clock
    // The share applies to the distance still left, not to the whole way, so the glide speeds up
    // towards its end. With smooting 4 and frames of 0.1 s the shares are 0.4, 0.8 and 1, which
    // takes a move from 0 to 1 through 0.4 and 0.88. It lasts 1 / smooting seconds, so smooting
    // must be above 0 for it to finish.
    const float share = std::min(1.0f, startTime * smooting);
    if (rect) {
      const float from = Position();
      rect->SetHorizontalNormalizedPosition(from + (targethorizontal - from) * share);
    }
    // By now the share was 1 and the view stands exactly on the target; clearing the clock makes
    // the rest count from zero.
    if (startTime * smooting >= 1) {
      startTime = 0;
      stopMove = true;
    }
  } else if (AutoChange && stopMove && !isDrag) {
    startTime += elapsed;  // local clock
    if (startTime >= kAutoTurnSeconds) {
      // After the last page the turn wraps to the first: with three pages, 0, 1, 2, 0. The
      // listener hears of the new page before the glide to it begins.
      const int next = currentPageIndex + 1 < ItemNum ? currentPageIndex + 1 : 0;
      SetPageIndex(next);
      if (static_cast<std::size_t>(next) < posList.size()) targethorizontal = posList[static_cast<std::size_t>(next)];
      startTime = 0;
      stopMove = false;
    }
  }
}

bool PageView::TakesPointer(engine::PointerEventKind kind) const {
  return kind == engine::PointerEventKind::DragBegin || kind == engine::PointerEventKind::DragEnd;
}

// While isDrag is set, Update neither glides nor counts the rest, so it doesn't pull against the
// finger. The start position is kept for the sensitivity term in OnDragEnd.
void PageView::OnDragBegin(const engine::PointerData&) {
  if (ItemNum < 2) return;
  isDrag = true;
  startDragHorizontal = Position();
}

void PageView::OnDragEnd(const engine::PointerData& data) {
  if (ItemNum < 2 || posList.empty()) return;
  if (!canvas) canvas = engine::CanvasRoot::Of(gameObject());
  const float referenceWidth = canvas ? canvas->referenceResolution().x : 0.0f;
  const double dt = engine::Time::deltaTime();
  const int dpi = engine::Settings::screen().dpi;
  float v = 0;
  // Speed in reference widths per second, scaled by screen density. A last movement of -20 in 0.02
  // s at width 1000 and 326 dpi gives -1, well past the 0.1 threshold, so the next page is chosen.
  // When a divisor isn't positive, v stays 0 and the nearest page decides.
  if (dt > 0 && referenceWidth > 0 && dpi > 0) {
    v = static_cast<float>(data.delta.x / dt / referenceWidth * (kReferenceDpi / static_cast<float>(dpi)));
  }
  const int last = static_cast<int>(posList.size()) - 1;
  int index;
  if (v < -kSwipeSpeed && currentPageIndex < last) {
    index = currentPageIndex + 1;
  } else if (v > kSwipeSpeed && currentPageIndex > 0) {
    index = currentPageIndex - 1;
  } else {
    // Also reached by a swipe beyond the first or last page. The drag is prolonged by sensitivity:
    // from 0 to 0.2 with sensitivity 1 gives p = 0.4, which among 0, 0.5 and 1 is nearest to page
    // 1; with sensitivity 0 it would fall back to page 0. A tie keeps the lower page.
    const float current = Position();
    const float p = std::clamp(current + (current - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
    index = 0;
    for (int i = 1; i <= last; ++i) {
      if (std::fabs(posList[static_cast<std::size_t>(i)] - p) < std::fabs(posList[static_cast<std::size_t>(index)] - p)) {
        index = i;
      }
    }
  }
  SetPageIndex(index);
  // Set even when the page is unchanged, so a short drag glides back into place.
  targethorizontal = posList[static_cast<std::size_t>(index)];
  isDrag = false;
  startTime = 0;
  stopMove = false;
}

// ----- ButtonTouch

namespace {

// The lambdas hold a reference to the transform, so a tween must not outlive it. Callers therefore
// tag the tween, or the sequence around it, with the object, and OnDestroy kills by that tag.
engine::TweenPtr ScaleTo(engine::Transform& t, glm::vec3 to, float duration) {
  return engine::Tweens::To<glm::vec3>([&t] { return t.localScale(); }, [&t](glm::vec3 s) { t.SetLocalScale(s); }, to,
                                       duration);
}

}  // namespace

void ButtonTouch::Awake() {
  btn = gameObject()->GetComponent<engine::CanvasButton>();
  oriScale = transform().localScale();
}

// Awake has already recorded oriScale, so the button comes back at its resting size whatever scale
// it had when disabled.
void ButtonTouch::OnEnable() { transform().SetLocalScale(oriScale); }

void ButtonTouch::OnDestroy() { engine::Tweens::Kill(gameObject()); }

bool ButtonTouch::TakesPointer(engine::PointerEventKind kind) const {
  return kind == engine::PointerEventKind::Press || kind == engine::PointerEventKind::Release;
}

void ButtonTouch::OnPointerPress(const engine::PointerData&) {
  engine::Tweens::Kill(gameObject());
  // The goal is based on oriScale, not on the current scale, so quick repeated presses don't add
  // up.
  ScaleTo(transform(), oriScale * ToScale, 0.1f)->SetTarget(gameObject());
}

void ButtonTouch::OnPointerRelease(const engine::PointerData&) {
  engine::Tweens::Kill(gameObject());
  auto sequence = engine::Tweens::NewSequence();
  sequence->SetTarget(gameObject());
  // Undershoots by as much as the press overshot: ToScale 1.1 gives 0.9.
  sequence->Append(ScaleTo(transform(), oriScale * (2 - ToScale), 0.1f));
  sequence->Append(ScaleTo(transform(), oriScale, 0.08f));
}

// ----- BpLvCom

void BpLvCom::ConstructFromDesign(const engine::ui::ItemDesign& design) {
  engine::ui::Component::ConstructFromDesign(design);
  BindChildren();
}

void BpLvCom::BindChildren() {
  mProgressText = GetChild<engine::ui::TextField>("ProgressText");
  mLv = GetChild<engine::ui::TextField>("Lv");
  mProgress = GetChild<engine::ui::Image>("Progress");
}

void BpLvCom::Refresh() {
  const auto& pass = GameData::BPInfo();
  if (!pass) return;
  if (mLv) mLv->SetText(std::to_string(pass->CurLv));
  if (mProgressText) mProgressText->SetText(std::to_string(pass->CurScore) + "/" + std::to_string(pass->MaxScore));
  if (mProgress) {
    // A score of 50 out of 200 gives 50 x 335 / 200 = 83.75. Without a positive maximum the bar
    // keeps its former width.
    if (pass->MaxScore > 0) {
      mProgress->SetWidth(static_cast<float>(pass->CurScore) * kBarWidth / static_cast<float>(pass->MaxScore));
    } else {
      engine::Log::Error("BpLvCom: the battle pass has no maximum score");
    }
  }
}

// ----- GemUI

void GemUI::Awake() {
  txt = gameObject()->GetComponent<engine::CanvasText>();
  // gem starts at 0, so a count of 0 leaves the text as the scene set it until the count changes.
  if (VideoSettings::Gem != gem) {
    gem = VideoSettings::Gem;
    Show();
  }
}

void GemUI::Update() {
  if (VideoSettings::Gem == gem) return;
  gem = VideoSettings::Gem;
  Show();
}

void GemUI::Show() {
  if (txt) txt->text = std::to_string(gem);
}

// ----- scene keepers and starters

void DonotDestroy::Awake() {
  ShooterSession::KeepAcrossLoads(gameObject());
  // The handler uses this component, so its connection is kept in loaded_ with it.
  loaded_ = engine::SceneManager::sceneLoaded().Connect([this](engine::Scene scene, engine::LoadSceneMode) {
    if (scene.name() == UntilScene) engine::World::Destroy(gameObject());
  });
}

void LoadingMgr::Start() { engine::SceneManager::LoadScene(kScene, engine::LoadSceneMode::Single); }

// ----- ThemeSettings

namespace {
// The comma expression registers the loader during static initialization; the constant exists only
// to trigger that. A document without "BackgroundColors" gives a theme with an empty list, not an
// error.
[[maybe_unused]] const bool kThemeKind = (engine::Assets::RegisterDocumentKind<const ThemeSettings>(
                                              "ThemeSettings",
                                              [](const nlohmann::json& doc) {
                                                auto theme = std::make_shared<ThemeSettings>();
                                                if (doc.contains("BackgroundColors")) {
                                                  for (const auto& c : doc.at("BackgroundColors")) {
                                                    theme->BackgroundColors.push_back(engine::JsonAs<glm::vec4>(c));
                                                  }
                                                }
                                                return std::shared_ptr<const ThemeSettings>(std::move(theme));
                                              }),
                                          true);
}  // namespace

// Turns a loading exception into a null result, which callers have to check for.
std::shared_ptr<const ThemeSettings> ThemeSettings::Load() {
  try {
    return engine::Assets::Load<const ThemeSettings>(kAsset);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ThemeSettings: ") + e.what());
    return nullptr;
  }
}

// ----- registration

TREVIK_REGISTER_COMPONENT(PageView, "XGame.PageView",
                          .Field("smooting", &PageView::smooting)
                          .Field("sensitivity", &PageView::sensitivity)
                          .Field("AutoChange", &PageView::AutoChange));
TREVIK_REGISTER_COMPONENT(ButtonTouch, "XGame.ButtonTouch", .Field("ToScale", &ButtonTouch::ToScale));
TREVIK_REGISTER_COMPONENT(GemUI, "XGame.GemUI");
TREVIK_REGISTER_COMPONENT(DonotDestroy, "XGame.DonotDestroy", .Field("UntilScene", &DonotDestroy::UntilScene));
TREVIK_REGISTER_COMPONENT(LoadingMgr, "XGame.LoadingMgr");
// This class and Node have empty bodies; registration gives scenes a name to attach them by.
TREVIK_REGISTER_COMPONENT(LanguageRtl, "XGame.LanguageRtl");
TREVIK_REGISTER_COMPONENT(Node, "XGame.Node");

}  // namespace XGame
