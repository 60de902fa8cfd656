#pragma once
// The shooter's pages: UIFormBase owns one designed component inside a parent (the lobby's
// page view or the UI root) with a common set-up and four hooks; UIFormMgr keeps the pages by
// class and holds the current main full-screen component.
//
//   auto* working = UIFormMgr::Instance().AddUIForm<UIFormWorking>("Working", "WorkingUI", root, false);
//   working->DoShow();
//
// Set-up: the component is sized (full screen for "ShopUI", "WorkingUI" and "BattlePassUI",
// else root width x (root height - TopDistance) at (0, TopDistance)), added on top of the
// parent, its designed texts translated, the subscriptions cleared, then OnInit. An
// asynchronous page destroyed before its component arrives never runs OnInit. DoShow/DoHide
// change visibility and run their hook only on a change; Show/Hide always run it. Main
// thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Component.h"
#include "shooter/core/data/Events.h"  // HidePageAndBottomEvent
#include "shooter/ui/framework/TypeName.h"

namespace XGame {

class UIFormBase {
 public:
  UIFormBase() = default;
  UIFormBase(const UIFormBase&) = delete;
  UIFormBase& operator=(const UIFormBase&) = delete;
  virtual ~UIFormBase();

  void Init(const std::string& packageName, const std::string& comName, engine::ui::Component* parent, bool async);
  void DoShow();
  void DoHide();
  void Show();
  void Hide();
  void Destory();
  void AddRegister(engine::Connection handle);

  bool isShowing() const { return mIsShowing; }
  engine::ui::Component* com() const { return mCom.get(); }

 protected:
  virtual void OnInit() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnDestroy() {}

  engine::ui::Ptr<engine::ui::Component> mCom;
  std::weak_ptr<engine::ui::Component> mParent;
  bool mIsDisposed = false;
  bool mIsShowing = false;
  std::vector<engine::Connection> mRegisterList;

 private:
  friend class UIFormMgr;
  void Adapt(engine::ui::NodePtr object, const std::string& packageName, const std::string& comName);
  void ClearRegisters();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class UIFormMgr {
 public:
  static UIFormMgr& Instance();

  // A new page T set up with the arguments and registered under its full type name. A page
  // already registered for T is hidden (OnHide when showing) and destroyed first.
  template <class T>
  T* AddUIForm(const std::string& packageName, const std::string& comName, engine::ui::Component* parent,
               bool async) {
    Drop(FullTypeName<T>());
    auto form = std::make_unique<T>();
    T* raw = form.get();
    raw->Init(packageName, comName, parent, async);
    mForms[FullTypeName<T>()] = std::move(form);
    return raw;
  }
  template <class T>
  T* GetUIForm() const {
    const auto it = mForms.find(FullTypeName<T>());
    return it == mForms.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // OnHide on every page (hidden ones too), each destroyed, the registry emptied, then the
  // main component disposed.
  void ClearAll();

  engine::ui::Component* MainUI() const { return mCurMainUI.get(); }
  // Removes the current main component from the root and disposes it, then keeps `main`.
  void MainUI(engine::ui::Ptr<engine::ui::Component> main);

  std::map<std::string, std::unique_ptr<UIFormBase>> mForms;
  engine::ui::Ptr<engine::ui::Component> mCurMainUI;

  static void ResetForTesting();

 private:
  void Drop(const std::string& key);
};

}  // namespace XGame
