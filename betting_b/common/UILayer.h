#pragma once
// The family-B UI layers: `UILayer`, one per game in its context, knows the toolkit's root,
// the screen's size in design units (`ACTUAL_WIDTH` x `ACTUAL_HEIGHT`), the screen and UI
// locks and the pop-up layer, `UIPopupLayer`, through which every pop-up is opened.
//
//   auto& layer = betting_b::UILayerOf<betting_b::GreedyGame>::Ins();
//   layer.init();                                       // at each game start
//   layer.popup(std::make_shared<NotificationPopup>(ctx), betting_b::PopupArgs{"Bye"});
//   layer.clearAllPopUp();                              // at tear-down
//
// The open list keeps every pop-up opened, in opening order, until it is cleared or the pop-up
// is released (its window left the root, BasePopup.h). Opening never raises: a pop-up that
// could not be built or whose update fails is logged, destroyed and not listed. Main thread
// only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/GameContext.h"
#include "engine/ui/Component.h"
#include "engine/ui/Root.h"

namespace betting_b {

// The type kept for a game layer; nothing creates one.
class UIGameLayer : public engine::ui::Component {
 public:
  void clear() {}
};

class UIPopupLayer {
 public:
  // Turns off the toolkit's bringing a window to the front when it is touched, so that a
  // lower pop-up never rises above a later one.
  explicit UIPopupLayer(GameContext& ctx);

  // Updates, shows and lists the pop-up, and hands it the default close callback. None for a
  // null pop-up, one that is not built, or one whose update fails.
  PopupPtr popup(PopupPtr tempPopup, std::optional<PopupArgs> args);
  // closeAll, then clean.
  void clear();
  // Hides every listed pop-up in opening order (a copy of the list: entries released meanwhile
  // are still asked), then empties the list.
  void closeAll();
  // Empties the list and clears the lock.
  void clean();
  // Unless locked, closeCurrent.
  void onClickClose();
  // Takes the last listed pop-up off the list and hides it, when it closes on a touch outside.
  void closeCurrent();
  void onLock(bool bl) { isLock_ = bl; }

  const std::vector<PopupPtr>& popups() const { return popups_; }
  bool isLock() const { return isLock_; }
  // Kept as declared; nothing fills it.
  std::map<std::string, DynValue> POPUP_MAP;

 protected:
  // The default close callback of every pop-up: off the list; an empty list is cleaned.
  void onPopupClosed(IPopup& popup);

 private:
  GameContext& ctx_;
  std::vector<PopupPtr> popups_;
  bool isLock_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class UILayer {
 public:
  static constexpr int DESIGN_WIDTH = 750;
  static constexpr int DESIGN_HEIGHT = 800;
  static constexpr float MIN_SUPPORT_RATIO = 1.2f;
  static constexpr int MAIN_LAYER_BACKGROUND_INDEX = -1;
  static constexpr int MAIN_LAYER_BATTLE_INDEX = 0;
  static constexpr int MAIN_LAYER_UI_INDEX = 1;
  static constexpr int SUB_LAYER_GAME_INDEX = 0;
  static constexpr int SUB_LAYER_POPUP_INDEX = 1;

  explicit UILayer(GameContext& ctx);
  ~UILayer();

  // The screen in design units: pixels / content scale factor as a 32-bit float division,
  // rounded up. 0 until init.
  int ACTUAL_WIDTH() const { return actualWidth_; }
  int ACTUAL_HEIGHT() const { return actualHeight_; }
  static int ActualSize(int pixels, float scaleFactor);
  // For a game that places its main view itself (the phoenix slot).
  void setActualSize(int width, int height);

  // The toolkit's root once init ran, else none.
  engine::ui::Root* rootLayer() const { return inited_ ? engine::ui::Root::Instance() : nullptr; }
  UIGameLayer* gameLayer() const { return nullptr; }
  UIPopupLayer* popupLayer() const { return popupLayer_.get(); }
  int lockUICount() const { return lockUI_; }
  int lockScreenCount() const { return lockScreen_; }

  // Takes the root, computes the size, replaces the pop-up layer and closes the waiting
  // indicator when no screen lock is open.
  void init();
  // Computes the size again and puts the root at (0, 0); open pop-ups are left as they are.
  void resizeWin();
  PopupPtr popup(PopupPtr popup, std::optional<PopupArgs> args = std::nullopt);
  void clearAllPopUp();
  // Nested locks; the screen lock shows the toolkit's modal waiting indicator while one is open.
  void lockScreen(bool isLock);
  void lockUI(bool isLock);

 private:
  void computeActualSize();

  GameContext& ctx_;
  bool inited_ = false;
  std::unique_ptr<UIPopupLayer> popupLayer_;
  int actualWidth_ = 0;
  int actualHeight_ = 0;
  int lockUI_ = 0;
  int lockScreen_ = 0;
};

// The game's layer, in the shape its scripts use (`UILayer.Ins`).
template <class Game>
struct UILayerOf {
  static UILayer& Ins() { return ContextOf<Game>().uiLayer(); }
};

}  // namespace betting_b
