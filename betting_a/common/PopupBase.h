#pragma once
// The base of every family-A pop-up: a window of the UI toolkit whose content is one
// component of the game's UI package, with one data object it shows. Three ways of showing:
// `window` (a window of the root on a dark backdrop that closes it when touched), `popup`
// (the root's pop-up layer, closed by a touch outside) and `display` (a plain child on top of
// the root). A pop-up object serves one showing:
//
//   auto tip = std::make_shared<Tips>(game, "text");
//   tip->Show();
//
// Hiding takes it off the stage (it is not disposed; its backdrop is) and runs, in order,
// onClose, the one-shot follow-up and then the derived class's own close logic.

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace qel::betting_a {

class Game;

enum class PopupType { popup = 0, window = 1, display = 2 };

struct PopupOptions {
  bool disableAnimation = false;
  bool fullScreen = false;
  bool disableCloseWhenClickOutside = false;
  bool disableBackBtnClose = false;
  bool ignoreJumpPage = false;
  PopupType type = PopupType::popup;
};

template <class T>
class PopupBase : public engine::ui::Window {
 public:
  PopupBase(Game& game, std::string packName, std::string comName, T param = T())
      : game_(game), packName(std::move(packName)), comName(std::move(comName)), _data(std::move(param)) {}

  std::function<void()> onClose;

  const T& content() const { return _data; }
  PopupOptions options() const { return _options; }
  void setOptions(PopupOptions o) { _options = o; }
  engine::ui::Graph* backdrop() const { return _graph.get(); }

  PopupBase& Show() {
    auto* root = engine::ui::Root::Instance();
    switch (_options.type) {
      case PopupType::window: Window::Show(); break;
      case PopupType::popup: root->ShowPopup(this); break;
      case PopupType::display: root->AddChild(shared_from_this()); break;
    }
    return *this;
  }

  void Hide() {
    auto keep = shared_from_this();
    auto* root = engine::ui::Root::Instance();
    switch (_options.type) {
      case PopupType::window:
        Window::Hide();
        if (parent()) RemoveFromParent();
        break;
      case PopupType::popup: root->HidePopup(this); break;
      case PopupType::display:
        if (parent() == root) root->RemoveChild(this);
        break;
    }
  }

  virtual void Refresh(const std::any&) {}
  virtual void OnCreate() {}
  virtual void AdjustPosition() {
    auto* pane = contentPane();
    if (!pane) return;
    if (_options.fullScreen) {
      pane->MakeFullScreen();
      return;
    }
    auto* root = engine::ui::Root::Instance();
    pane->SetXY((root->width() - pane->width()) * 0.5f, (root->height() - pane->height()) * 0.5f);
  }
  virtual void HandleClose() {
    if (onClose) onClose();
  }

 protected:
  void OnInit() override {
    Window::OnInit();
    if (!contentPane()) {
      auto made = engine::ui::Package::CreateObject(packName, comName);
      auto pane = std::dynamic_pointer_cast<engine::ui::Component>(made);
      if (pane) {
        SetContentPane(pane);
        if (_options.fullScreen) {
          auto* root = engine::ui::Root::Instance();
          pane->SetSize(root->width(), root->height());
        }
      }
    }
    if (_options.type == PopupType::window) BuildBackdrop();
    OnCreate();
    AdjustPosition();
  }

  void OnHide() override {
    Window::OnHide();
    HandleClose();
    if (_sub) {
      auto sub = std::move(_sub);
      _sub = nullptr;
      sub();
    }
    if (_graph) {
      auto graph = std::move(_graph);
      _graph.reset();
      graph->onClick().Remove({this, "backdrop"});
      graph->Dispose();
    }
    onClose = nullptr;
  }

  Game& game_;
  PopupOptions _options;
  std::shared_ptr<engine::ui::Graph> _graph;
  std::string packName;
  std::string comName;
  T _data;
  std::function<void()> _sub;

 private:
  void BuildBackdrop() {
    auto* root = engine::ui::Root::Instance();
    if (!_graph) {
      _graph = std::make_shared<engine::ui::Graph>();
      if (!_options.disableCloseWhenClickOutside) {
        std::weak_ptr<engine::ui::Node> self = weak_from_this();
        _graph->onClick().Add({this, "backdrop"}, [self] {
          if (auto p = self.lock()) static_cast<PopupBase*>(p.get())->Hide();
        });
      }
    }
    _graph->SetSize(root->width(), root->height());
    _graph->DrawRect(root->width(), root->height(), 1, engine::ui::Color::Black(), engine::ui::Color::Black());
    _graph->SetAlpha(0.75f);
    glm::vec2 at = RootToLocal({0, 0});
    _graph->SetXY(at.x, at.y);
    AddChildAt(_graph, 0);
  }
};

}  // namespace qel::betting_a
