/*
 * Builds a page's component from a package and drives its life, with a manager that owns the pages
 * by key. Init creates the object at once or through a callback, and both ways meet in Adapt,
 * which sizes it, attaches it and ends in OnInit. Drop and ClearAll take pages out of the map
 * before running their hooks, so a hook that looks in the registry no longer finds its page there.
 */
#include "shooter/ui/framework/UIFormBase.h"

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

UIFormBase::~UIFormBase() { *alive_ = false; }

void UIFormBase::Init(const std::string& packageName, const std::string& comName, ui::Component* parent,
                      bool async) {
  mIsShowing = false;
  mParent = parent ? std::static_pointer_cast<ui::Component>(parent->shared_from_this())
                   : std::weak_ptr<ui::Component>();
  if (!async) {
    Adapt(ui::Package::CreateObject(packageName, comName), packageName, comName);
    return;
  }
  // The callback keeps only a weak reference to a token the page owns: once the page is deleted
  // the token has expired and `this` is not touched.
  std::weak_ptr<bool> alive = alive_;
  ui::Package::CreateObjectAsync(packageName, comName, [this, alive, packageName, comName](ui::NodePtr object) {
    if (alive.expired()) return;
    Adapt(std::move(object), packageName, comName);
  });
}

void UIFormBase::Adapt(ui::NodePtr object, const std::string& packageName, const std::string& comName) {
  // The page can be destroyed while its object is still loading; the object is then disposed
  // instead of attached.
  if (mIsDisposed) {
    if (object) object->Dispose();
    return;
  }
  auto com = std::dynamic_pointer_cast<ui::Component>(object);
  if (!com) {
    engine::Log::Error("UIFormBase: no component " + comName + " in package " + packageName);
    if (object) object->Dispose();
    return;
  }
  mCom = com;
  ui::Root* root = ui::Root::Instance();
  const float top = static_cast<float>(UIHelper::TopDistance());
  if (comName == "ShopUI" || comName == "WorkingUI" || comName == "BattlePassUI") {
    mCom->SetSize(root->width(), root->height());
    mCom->SetXY(0, 0);
  } else {
    // With a root 1280 high and a top distance of 80, the page is 1200 high, starts at y 80 and
    // ends at the root's bottom edge.
    mCom->SetSize(root->width(), root->height() - top);
    mCom->SetXY(0, top);
  }
  if (comName == "ShopUI") {
    mCom->SetMargin({0, 0, top, mCom->margin().bottom});
  } else if (comName == "WorkingUI") {
    if (auto list = std::dynamic_pointer_cast<ui::Component>(mCom->GetChild("List"))) {
      const ui::Margin m = list->margin();
      // This page starts at y 0, so its list takes the top distance as extra margin: a designed
      // top of 10 and a distance of 80 give 90.
      list->SetMargin({0, 0, m.top + top, m.bottom});
    }
  }
  if (auto parent = mParent.lock()) parent->AddChild(mCom);
  UIHelper::RecursiveSetLanguage(mCom.get(), false);
  ClearRegisters();
  OnInit();
}

void UIFormBase::DoShow() {
  if (mIsShowing) return;
  if (mCom) mCom->SetVisible(true);
  mIsShowing = true;
  OnShow();
}

void UIFormBase::DoHide() {
  if (!mIsShowing) return;
  if (mCom) mCom->SetVisible(false);
  mIsShowing = false;
  OnHide();
}

void UIFormBase::Show() {
  mIsShowing = true;
  OnShow();
}

void UIFormBase::Hide() {
  mIsShowing = false;
  OnHide();
}

void UIFormBase::Destory() {
  if (mCom) {
    if (!mCom->isDisposed()) mCom->Dispose();
    mCom.reset();
  }
  mIsDisposed = true;
  ClearRegisters();
  OnDestroy();
}

void UIFormBase::AddRegister(engine::Connection handle) { mRegisterList.push_back(std::move(handle)); }

void UIFormBase::ClearRegisters() {
  // Moved out first, so a Disconnect that leads back here finds an empty list and cannot disturb
  // the loop.
  auto list = std::move(mRegisterList);
  mRegisterList.clear();
  for (auto& handle : list) handle.Disconnect();
}

namespace {
// What a form the world still holds at the process's end reaches from its destructor, once the
// holder has gone, is an empty one.
struct UIFormMgrHolder {
  std::unique_ptr<UIFormMgr> mgr;
};
std::unique_ptr<UIFormMgr>& Holder() { return engine::StaticRegistry<UIFormMgrHolder>::Instance().mgr; }
}  // namespace

UIFormMgr& UIFormMgr::Instance() {
  auto& mgr = Holder();
  if (!mgr) mgr = std::make_unique<UIFormMgr>();
  return *mgr;
}

void UIFormMgr::ResetForTesting() { Holder().reset(); }

void UIFormMgr::Drop(const std::string& key) {
  const auto it = mForms.find(key);
  if (it == mForms.end()) return;
  std::unique_ptr<UIFormBase> earlier = std::move(it->second);
  mForms.erase(it);
  if (!earlier) return;
  earlier->DoHide();
  earlier->Destory();
}

void UIFormMgr::ClearAll() {
  auto forms = std::move(mForms);
  mForms.clear();
  for (auto& [name, form] : forms) {
    if (!form) continue;
    form->Hide();
    form->Destory();
  }
  MainUI(nullptr);
}

void UIFormMgr::MainUI(ui::Ptr<ui::Component> main) {
  // Passing the component already held keeps it alive.
  if (mCurMainUI && mCurMainUI != main && !mCurMainUI->isDisposed()) {
    mCurMainUI->RemoveFromParent();
    mCurMainUI->Dispose();
  }
  mCurMainUI = std::move(main);
}

}  // namespace XGame
