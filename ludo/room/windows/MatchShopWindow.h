#pragma once
// What the match's face and prop windows share: the window with its list of entries made from
// the entry template (`MatchShopWindow`), the entry that sends itself when pressed
// (`MatchShopItem`), and the entry's icon picture and payment panel ("zhifu/zhifu" with the
// currency signs "gold" and "zuan", and the price text "zhifu/txt_zhifu").
//
//   MatchShopEntry::showPrice(entry, record);            // sign by "costid", price "costn"
//   MatchShopEntry::send(screen, "face", payload);       // "audiopk.face"
//
// Both follow the window pattern and find the match screen when they become active. Main
// thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/CanvasScrollView.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

namespace MatchShopEntry {

// Hides the entry's child `icon`, loads the picture at the content address and, when it
// arrives and the picture is still there, shows it on the child and activates it.
void loadIcon(engine::GameObject* entry, const std::string& icon, const std::string& address);
// Shows the payment panel with the sign of the record's "costid" (1 gold, 2 diamonds; no
// change without one) and the price "costn" ("0" without it).
void showPrice(engine::GameObject* entry, const JsonValue& record);
// Hides the payment panel; the price text reads "X" (the user holds the item).
void showHeld(engine::GameObject* entry);
// The match event prefix of the screen ("audiopk." without one) + name, sent without the wait
// view.
void send(const LudoAudioGameUI* screen, const std::string& name, const JsonValue& payload);

}  // namespace MatchShopEntry

// One entry: its record, the match screen and a press that sends it.
class MatchShopItem : public engine::Component {
 public:
  JsonValue m_propData;
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  std::int32_t m_ganplayerid = 0;
  std::int32_t m_propid = 0;

  void OnEnable() override;
  void OnDisable() override;
  virtual void itemClick() = 0;

 private:
  engine::Connections m_clicks;
};

// The window: the list content and its entries, the match screen and the user's profile.
class MatchShopWindow : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  engine::Ref<engine::CanvasScrollView> mSVlist;
  NodeRef mModelItem;  // entry template

  std::vector<NodeRef> m_itemObjList;
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  std::int32_t m_ganplayerid = 0;
  JsonValue m_userInfo;

  void OnEnable() override;
  // Stops listening and destroys every entry at once.
  void OnDisable() override;
  // The buttons' handler ("btn_close" closes).
  virtual void btnClick();

 protected:
  engine::GameObject* Content() const;
  // Forgets the entries and destroys every child of the list content.
  void RemoveEntries();
  // A new entry from the template under the list content, active and kept; none without them.
  engine::GameObject* NewEntry();

 private:
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
