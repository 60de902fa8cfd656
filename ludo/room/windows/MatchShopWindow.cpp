/*
 * Gives the match's list windows their common behaviour: free functions fill an entry's icon and
 * price, the entry base forwards a press to itemClick, and the window base creates and clears
 * entries. NewEntry supplies an entry, which loadIcon, showPrice or showHeld can then fill.
 * Entries last only while the window is enabled, so the list has to be filled again after each
 * OnEnable.
 */
#include "ludo/room/windows/MatchShopWindow.h"

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Prefab.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

namespace MatchShopEntry {

namespace {

// Gives null for a null entry, and Show and Price accept null, so callers need no checks of their
// own.
engine::GameObject* Child(engine::GameObject* entry, const char* path) {
  return entry ? SceneNodeExtension::getChildByName(entry, path) : nullptr;
}

void Show(engine::GameObject* node, bool show) {
  if (node) node->SetActive(show);
}

void Price(engine::GameObject* entry, const std::string& text) {
  engine::GameObject* node = Child(entry, "zhifu/txt_zhifu");
  if (auto* label = node ? node->GetComponent<engine::CanvasText>() : nullptr) label->text = text;
}

}  // namespace

void loadIcon(engine::GameObject* entry, const std::string& icon, const std::string& address) {
  engine::GameObject* node = Child(entry, icon.c_str());
  if (!node) return;
  node->SetActive(false);
  engine::Ref<engine::GameObject> target(node);
  cc::resources::load<engine::Sprite>(address, [target](bool error, std::shared_ptr<const engine::Sprite> sprite) {
    // The entry may be destroyed while the picture loads, hence the test of the Ref. After a
    // failed load the child stays hidden.
    if (error || !sprite || !target) return;
    auto* image = target->GetComponent<engine::CanvasImage>();
    if (!image) return;
    image->sprite = std::move(sprite);
    target->SetActive(true);
  });
}

void showPrice(engine::GameObject* entry, const JsonValue& record) {
  Show(Child(entry, "zhifu/zhifu"), true);
  const JsonValue costid = record.isObject() ? record.get("costid") : JsonValue();
  // Both signs are set together so that a reused entry cannot show two: "costid" 2 hides "gold"
  // and shows "zuan". Any other value leaves both as they were.
  if (costid.isInt() && (costid.asInt() == 1 || costid.asInt() == 2)) {
    Show(Child(entry, "zhifu/zhifu/gold"), costid.asInt() == 1);
    Show(Child(entry, "zhifu/zhifu/zuan"), costid.asInt() == 2);
  }
  const JsonValue costn = record.isObject() ? record.get("costn") : JsonValue();
  Price(entry, costn ? costn.toText() : std::string("0"));
}

void showHeld(engine::GameObject* entry) {
  Show(Child(entry, "zhifu/zhifu"), false);
  Price(entry, "X");
}

void send(const LudoAudioGameUI* screen, const std::string& name, const JsonValue& payload) {
  const std::string prefix = screen ? screen->getMsgType() : std::string("audiopk.");
  NetSocket::getInstance()->send(prefix + name, payload, false);
}

}  // namespace MatchShopEntry

// ---- entry ----

void MatchShopItem::OnEnable() {
  Manager* manager = Manager::current();
  // Assigned only when the current scene script is the match screen; otherwise the earlier
  // reference is kept.
  if (auto* screen = manager ? dynamic_cast<LudoAudioGameUI*>(manager->getSceneScript()) : nullptr) m_sceneScript = screen;
  engine::Ref<MatchShopItem> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->itemClick();
  }, {}, m_clicks);
}

void MatchShopItem::OnDisable() { m_clicks.Clear(); }

// ---- window ----

void MatchShopWindow::OnEnable() {
  UIWindowBase::OnEnable();
  if (auto* found = dynamic_cast<LudoAudioGameUI*>(screen())) m_sceneScript = found;
  engine::Ref<MatchShopWindow> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->btnClick();
  }, {mModelItem.get(), Content()}, m_controls);
}

void MatchShopWindow::OnDisable() {
  UIWindowBase::OnDisable();
  m_controls.Clear();
  RemoveEntries();
}

void MatchShopWindow::btnClick() {
  if (UIWindow::selectedName() == "btn_close") close();
}

engine::GameObject* MatchShopWindow::Content() const {
  if (!mSVlist) return nullptr;
  // Without a content node the scroll view's own object serves as the parent, and RemoveEntries
  // then clears its children.
  return mSVlist->content ? mSVlist->content->gameObject() : mSVlist->gameObject();
}

void MatchShopWindow::RemoveEntries() {
  m_itemObjList.clear();
  // Destroys whatever sits under the content, not just what NewEntry put there.
  UIWindow::destroyChildren(Content());
}

engine::GameObject* MatchShopWindow::NewEntry() {
  engine::GameObject* content = Content();
  if (!mModelItem || !content) return nullptr;
  engine::GameObject* entry = engine::Instantiate(mModelItem.get(), content);
  // Activated explicitly, so an entry shows even when the template itself is kept inactive.
  entry->SetActive(true);
  m_itemObjList.emplace_back(entry);
  return entry;
}

}  // namespace Tessaro::TrevikGame
