#pragma once
// Small pieces that the shooter's scenes and screens attach: the swipe pager over a canvas
// scroll view, the press feedback of canvas buttons, the battle-pass level widget of the UI
// toolkit, the video-capture settings, the gem counter, the scene keepers and starters, the
// theme colours, two refresh events and two components without behaviour (the video panel and
// the protected-store check are developer aids: debug/DevComponents.h). Components register under "XGame.<name>" with the fields
// that scenes set. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"  // RefreshAdVipState, RefreshSubscriptionState

namespace XGame {

// The video panel's choices and the battle's gem count, for the process.
struct VideoSettings {
  static inline int ViewIdx = 0;
  static inline int NextLeader = 2;
  static inline std::array<int, 6> NextRoles{};
  static inline std::int64_t Gem = 0;
  static void ResetForTesting();
};

// A pager over the scroll view on its object: positions per page, a glide to the chosen page,
// a page turn every 5 s of rest, and swipes.
class PageView : public engine::Component, public engine::CanvasPointerHandler {
 public:
  static constexpr float kAutoTurnSeconds = 5.0f;
  static constexpr float kSwipeSpeed = 0.1f;
  static constexpr float kReferenceDpi = 326.0f;

  engine::Ref<engine::CanvasScrollView> rect;
  float targethorizontal = 0;
  bool isDrag = false;
  std::vector<float> posList;
  int currentPageIndex = 0;
  std::function<void(int)> OnPageChanged;
  bool stopMove = true;
  float smooting = 4;
  float sensitivity = 0;
  float startTime = 0;
  float startDragHorizontal = 0;
  bool AutoChange = true;
  engine::Ref<engine::CanvasRoot> canvas;
  int ItemNum = 0;

  // Appends the positions of `num` pages over a content `totalWidth` wide (0, w i / (total -
  // w) for the inner pages, 1), w being this object's width.
  void SetItemNum(int num, float totalWidth);
  void SetPageIndex(int index);
  // Jumps to the page; outside the pages it logs "页码不存在" and changes nothing.
  void pageTo(int index);

  void Update() override;
  bool TakesPointer(engine::PointerEventKind kind) const override;
  void OnDragBegin(const engine::PointerData& data) override;
  void OnDragEnd(const engine::PointerData& data) override;

 private:
  float Position() const;
};

// Press feedback: 110 % in 0.1 s on press; on release 90 % in 0.1 s, then back in 0.08 s.
class ButtonTouch : public engine::Component, public engine::CanvasPointerHandler {
 public:
  engine::Ref<engine::CanvasButton> btn;
  float ToScale = 1.1f;
  glm::vec3 oriScale{1.0f};

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  bool TakesPointer(engine::PointerEventKind kind) const override;
  void OnPointerPress(const engine::PointerData& data) override;
  void OnPointerRelease(const engine::PointerData& data) override;
};

// The battle-pass level widget of the UI toolkit (children "ProgressText", "Lv", "Progress").
class BpLvCom : public engine::ui::Component {
 public:
  static constexpr float kBarWidth = 335;

  engine::ui::Ptr<engine::ui::TextField> mProgressText;
  engine::ui::Ptr<engine::ui::TextField> mLv;
  engine::ui::Ptr<engine::ui::Image> mProgress;

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  // Binds the three children by name.
  void BindChildren();
  // The battle-pass record's level, "score/max" and the bar's width score x 335 / max.
  void Refresh();
};

class GemUI : public engine::Component {
 public:
  engine::Ref<engine::CanvasText> txt;
  std::int64_t gem = 0;
  void Awake() override;
  void Update() override;

 private:
  void Show();
};

// Keeps its object across scene loads until the scene named UntilScene has loaded.
class DonotDestroy : public engine::Component {
 public:
  std::string UntilScene;
  void Awake() override;

 private:
  engine::Connection loaded_;
};

// Loads the scene "battle_1" on start.
class LoadingMgr : public engine::Component {
 public:
  static constexpr const char* kScene = "battle_1";
  void Start() override;
};

// The theme colours, one per scene theme; the asset "ThemeSettings" ({"BackgroundColors":
// [[r, g, b, a], ...]}).
struct ThemeSettings {
  static constexpr const char* kAsset = "ThemeSettings";
  std::vector<glm::vec4> BackgroundColors;
  // The loaded asset; none (logged) when it cannot be loaded.
  static std::shared_ptr<const ThemeSettings> Load();
};

class LanguageRtl : public engine::Component {};
class Node : public engine::Component {};

}  // namespace XGame
