/*
 * Shows the game model's gift, barrage and damage rankings in three lists, one per tab, and reads
 * the model afresh for each count and row. Tabs count from 0 and rankings from 1, so tab 0 shows
 * ranking 1. Drawn rows are remembered by player id, and a timer that runs between OnShow and
 * OnHide fills in names and avatars that were not there at first. The follow buttons depend on
 * answers from the host, which can arrive after the row or the page is gone, so those callbacks
 * hold weak references.
 */
#include "shooter/ui/live/XRankPanel.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "engine/core/Json.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

void SetKey(ui::Component* from, const char* path, const char* key) {
  // A missing parent or text field is passed over silently.
  if (!from) return;
  if (auto field = from->GetChildByPath<ui::TextField>(path)) field->SetText(LanguagesTool::GetString(key));
}

// The rank entry without the player's open id or avatar address (they stay out of the log).
std::string Described(const XServerData::Rank& r) {
  return engine::text::Format("id:{0}+rank:{1}+val:{2}+nick:{3}", r.id, r.rank, r.val, r.Nick());
}

// The host answer's `result` flag; false for an empty or malformed answer.
bool ResultOf(const std::string& answer) {
  const nlohmann::json reply = engine::ParseJson(answer).value_or(nlohmann::json());
  if (!reply.is_object()) return false;
  const auto it = reply.find("result");
  // The type is checked before the read because get<bool> throws on another type; an answer with 1
  // or "true" as its result therefore counts as false.
  return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// The colon is part of the prefix, so a scheme that merely begins with "http" is refused. The
// comparison is case-sensitive.
bool Loadable(const std::string& address) { return address.starts_with("https:") || address.starts_with("http:"); }

// The pointer is borrowed: the row owns the loader, so use it only while the row is held.
ui::Loader* AvatarLoader(ui::Component* item) {
  auto loader = item ? item->GetChildByPath<ui::Loader>("n9.n7.n1") : nullptr;
  return loader.get();
}

// The user model's avatar of the player scaled to the entry's size; none while it has none.
ui::TexturePtr ScaledAvatar(std::int32_t id) {
  const XUserModel* user = XUserModel::Ins();
  if (!user) return nullptr;
  const auto it = user->m_playerIcons.find(id);
  if (it == user->m_playerIcons.end() || !it->second) return nullptr;
  auto scaled = XConfig::ScaleTexture(it->second, XRankPanel::kAvatarSize, XRankPanel::kAvatarSize);
  if (!scaled) return nullptr;
  auto texture = std::make_shared<ui::Texture>();
  texture->name = "avatar " + std::to_string(id);
  texture->width = scaled->width();
  texture->height = scaled->height();
  // Moved last, because the width and height above are read from the same object.
  texture->pixels = std::move(scaled);
  return texture;
}

}  // namespace

// The pointer leads into the live model, so callers ask again for each use and do not store it.
// Null stands for a missing model or a kind outside 1 to 3.
const std::vector<XServerData::Rank>* Ranking(int kind) {
  const XGameModel* model = XGameModel::Ins();
  if (!model) return nullptr;
  switch (kind) {
    case 1: return &model->Gift;
    case 2: return &model->Barrage;
    case 3: return &model->Damage;
    default: return nullptr;
  }
}

void XRankPanel::OnInit() {
  ui::Component* com = mCom.get();
  com->MakeFullScreen();
  const XUserModel* user = XUserModel::Ins();
  m_isAnchor = user && user->IsAnchor();
  m_tapControl = com->GetController("c1");
  if (m_tapControl) m_tapControl->SetSelectedIndex(0);
  // Makes the background 200 units taller than the UI root.
  if (auto bg = com->GetChild("n0")) bg->SetHeight(static_cast<float>(ui::Root::Instance()->height() + 200));
  if (ui::Controller* c2 = com->GetController("c2")) c2->SetSelectedIndex(m_isAnchor ? 1 : 0);

  SetKey(com, "n5", "ranking_1");
  SetKey(com, "n26", "ranking_7");
  static constexpr const char* kTabs[][3] = {{"n13.n2", "n16.n2", "ranking_2"},
                                             {"n14.n2", "n17.n2", "ranking_3"},
                                             {"n15.n2", "n18.n2", "ranking_4"}};
  for (const auto& [tab, label, key] : kTabs) {
    SetKey(com, tab, key);
    SetKey(com, label, key);
  }

  m_emptyCtr = com->GetController("c3");
  if (m_emptyCtr) m_emptyCtr->SetSelectedIndex(0);
  m_list1 = com->GetChild<ui::List>("n19");
  m_list2 = com->GetChild<ui::List>("n20");
  m_list3 = com->GetChild<ui::List>("n21");
  int kind = 1;
  // The counter advances even when a list is missing, so the lists after it keep their own
  // ranking. Each renderer captures its kind by value.
  for (const auto& list : {m_list1, m_list2, m_list3}) {
    if (list) list->itemRenderer = [this, kind](int index, ui::Node* item) { RenderListItem(kind, index, item); };
    ++kind;
  }
  // Only the first ranking is filled here; the other two lists are filled when their tab is
  // tapped.
  RefreshList1();
  m_curTap = 0;

  static constexpr const char* kTabButtons[] = {"n13", "n14", "n15"};
  for (int tap = 0; tap < 3; ++tap) {
    if (auto button = com->GetChild(kTabButtons[tap])) {
      // Each tap also refreshes the list, so the rows follow the model as it is at that moment.
      button->onClick().Set([this, tap] {
        m_curTap = tap;
        if (m_tapControl) m_tapControl->SetSelectedIndex(tap);
        RefreshList(tap + 1);
      });
    }
  }

  SetKey(com, "n6.n2", "new_leader_guide_text5");
  if (auto stop = com->GetChild("n6")) {
    stop->onClick().Set([this] {
      // Takes the refresh timer off before the command goes out.
      OnHide();
      XCommonCmd::SendCheck();  // the streamer's client only
    });
  }

  m_tips = com->GetChild<ui::Component>("n25");
  if (m_tips) {
    m_tipsAnim = m_tips->GetTransition("t0");
    m_tips->SetVisible(false);
    SetKey(m_tips.get(), "n1", "ranking_5");
  }
}

// The timer callback captures the page, so it must be gone before the page is, even if OnHide
// never ran. The key has to match the one in OnShow exactly.
XRankPanel::~XRankPanel() { ui::Timers::Instance().Remove({this, "XRankPanel.OnUpdate"}); }

void XRankPanel::OnShow() { ui::Timers::Instance().AddUpdate({this, "XRankPanel.OnUpdate"}, [this] { OnUpdate(); }); }

void XRankPanel::OnHide() { ui::Timers::Instance().Remove({this, "XRankPanel.OnUpdate"}); }

void XRankPanel::RefreshList1() { RefreshList(1); }
void XRankPanel::RefreshList2() { RefreshList(2); }
void XRankPanel::RefreshList3() { RefreshList(3); }

// A missing ranking is treated like an empty one: no rows, and page 1 of the "empty" controller.
void XRankPanel::RefreshList(int kind) {
  const auto* ranking = Ranking(kind);
  const int count = ranking ? static_cast<int>(ranking->size()) : 0;
  const auto& list = kind == 1 ? m_list1 : kind == 2 ? m_list2 : m_list3;
  if (list) list->SetNumItems(count);
  if (m_emptyCtr) m_emptyCtr->SetSelectedIndex(count == 0 ? 1 : 0);
}

void XRankPanel::RenderListItem(int kind, int index, ui::Node* node) {
  const auto* ranking = Ranking(kind);
  auto* item = dynamic_cast<ui::Component*>(node);
  // The ranking is read again here, so the index is checked against its present size and not the
  // count the list was given.
  if (!ranking || !item || index < 0 || index >= static_cast<int>(ranking->size())) return;
  const XServerData::Rank& r = (*ranking)[static_cast<std::size_t>(index)];
  engine::Log::Info(engine::text::Format("排行榜数据{0}：", kind) + Described(r));
  RenderItemUI(kind, r.id, r.rank, r.Avatar(), r.openid, r.val, item);
}

void XRankPanel::RenderItemUI(int kind, std::int32_t id, std::int32_t rank, const std::string& avatar,
                              const std::string& openid, std::int32_t value, ui::Component* item) {
  engine::Log::Info(engine::text::Format("id:{0}", id));
  // Places of 0 or below are shown like the places from 4 on: with their number.
  const bool podium = rank >= 1 && rank < 4;
  // Places 1, 2 and 3 use pages 0, 1 and 2; any other place uses page 3, the one for which the
  // number is filled in.
  if (ui::Controller* c1 = item->GetController("c1")) c1->SetSelectedIndex(podium ? rank - 1 : 3);
  if (!podium) {
    if (auto place = item->GetChild<ui::TextField>("n7")) place->SetText(std::to_string(rank));
  }
  // Remembers the row for OnUpdate. The map shares ownership, so an entry can outlive its place in
  // the list, and a later row for the same id replaces it.
  m_totalItems[id] = std::static_pointer_cast<ui::Component>(item->shared_from_this());

  if (ui::Loader* loader = AvatarLoader(item)) {
    // Cleared first so that a reused row does not keep another player's picture, and because an
    // empty texture is what makes OnUpdate try again.
    loader->SetTexture(nullptr);
    if (auto texture = ScaledAvatar(id)) {
      engine::Log::Info("设置头像");
      engine::Log::Info(engine::text::Format("icon的texture：{0}  {1}  {2}", false, texture->width, texture->height));
      loader->SetTexture(std::move(texture));
    } else {
      engine::Log::Info("获取头像为空");
    }
    // Only web addresses are loaded; the address is already unescaped.
    if (Loadable(avatar)) {
      loader->SetUrl(avatar);
    } else if (!avatar.empty()) {
      engine::Log::Warning(engine::text::Format("rank entry {0}: an avatar address that is not http(s) is left out", id));
    }
  }
  if (auto gift = item->GetChild("n11")) gift->SetVisible(kind == 1);
  if (auto val = item->GetChild<ui::TextField>("n13")) val->SetText(std::to_string(value));

  auto follow = item->GetChildByPath("n9.n4");
  if (!follow) return;
  // The click handler belongs to this button, so a strong pointer captured in it would keep the
  // button alive through itself.
  const std::weak_ptr<ui::Node> weakFollow = follow;
  const std::weak_ptr<bool> alive = alivePage_;
  // Hidden until the host says the player is not a friend; never on the user's own entry.
  follow->SetVisible(false);
  const XUserModel* user = XUserModel::Ins();
  // Without a user model no entry counts as the user's own, so the host is asked about each one.
  if (!user || !user->IsSelf(id)) {
    UiNeighbours::callHost("isMyFriend", engine::WriteJson(nlohmann::json{{"openId", openid}}), [weakFollow](const std::string& answer) {
      // The button appears when the flag is false, and so also after an answer that cannot be
      // read; {"result":true} keeps it hidden.
      if (auto button = weakFollow.lock()) button->SetVisible(!ResultOf(answer));
    });
  }
  follow->onClick().Set([this, alive, openid, weakFollow] {
    UiNeighbours::callHost("addMyFriend", engine::WriteJson(nlohmann::json{{"openId", openid}}),
                           [this, alive, weakFollow](const std::string& answer) {
                             // The page is checked first, since ShowFollowed uses its members; the
                             // button is locked separately because a row can go before the page
                             // does.
                             if (alive.expired() || !ResultOf(answer)) return;
                             ShowFollowed();
                             if (auto button = weakFollow.lock()) button->SetVisible(false);
                           });
  });
}

void XRankPanel::ShowFollowed() {
  if (!m_tips) return;
  m_tips->SetVisible(true);
  if (!m_tipsAnim) return;
  // Ends a run still in progress, so that a second follow shows the tip from the start.
  m_tipsAnim->Stop(false);
  const std::weak_ptr<ui::Component> tips = m_tips;
  // Hides the tip when the animation ends. The weak pointer allows for the tip being gone by then.
  m_tipsAnim->Play([tips] {
    if (auto t = tips.lock()) t->SetVisible(false);
  });
}

// Adds up frame times and works only once kRefreshInterval is reached. The sum restarts from 0, so
// any excess is dropped and two passes are never closer than the interval.
void XRankPanel::OnUpdate() {
  m_deltaTime += static_cast<float>(engine::Time::deltaTime());
  if (m_deltaTime < kRefreshInterval) return;
  m_deltaTime = 0;
  for (const auto& [id, item] : m_totalItems) {
    // The map may still hold rows that the UI has already disposed of.
    if (!item || item->isDisposed()) continue;
    // A name is looked up only while the field is empty, so once filled it is not written again
    // from here.
    if (auto name = item->GetChild<ui::TextField>("n10"); name && name->text().empty()) {
      engine::Log::Info("刷新name");
      SetUserName(id, name.get());
    }
    ui::Loader* loader = AvatarLoader(item.get());
    // Only rows without a texture are retried, which spares the scaling for those that have one.
    if (loader && !loader->texture()) {
      if (auto texture = ScaledAvatar(id)) loader->SetTexture(std::move(texture));
    }
  }
}

void XRankPanel::SetUserName(std::int32_t id, ui::TextField* field) {
  // Searches the open tab's ranking only, so a remembered row whose player is not in it keeps its
  // empty name for now.
  const auto* ranking = m_curTap >= 0 && m_curTap <= 2 ? Ranking(m_curTap + 1) : nullptr;
  if (!ranking || !field) return;
  for (const auto& r : *ranking) {
    if (r.id != id) continue;
    const std::string nick = r.Nick();
    // An empty nickname leaves the field empty, and the next pass of OnUpdate tries again.
    if (nick.empty()) continue;
    engine::Log::Info(engine::text::Format("玩家昵称：{0}  tap:{1}", nick, m_curTap));
    field->SetText(nick);
  }
}

}  // namespace XGame
