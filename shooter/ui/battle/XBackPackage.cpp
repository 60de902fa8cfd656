/*
 * Runs the battle HUD's strip of card slots and the bag list behind it, turning taps and drags
 * into use-card requests. Slots take their card ids from XBackPackageModel, prices and counts from
 * XUserModel. A send goes through the last-wave check and the daily confirmation before a request
 * leaves; the outcome comes back by slot index (SendFourCardOk, SendFourCardFaild, SendFreeFaild,
 * FreeCardRespon) and the slot redraws or starts its cooldown. The strip's selection and the drag
 * flag live in the model and are shared by the slots, while the bag keeps its own m_selectIndex.
 * Slot 0 is the free card, with its own request and cooldown.
 */
#include "shooter/ui/battle/XBackPackage.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/UiTweens.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"

namespace XGame {
namespace ui = engine::ui;
namespace {

constexpr const char* kStroke = "#002039";
constexpr std::int32_t kBagIdBase = 100000;

// The item's row, or null without the store's error line.
const Config::item::Record* ItemRow(std::int32_t itemId) {
  // A missing table is caught and answers like a missing row. The pointer leads into the store's
  // table, so it is good only while that table stays loaded.
  try {
    const auto table = CfgMgr::GetTable<Config::item>();
    const Config::item::Record* found = nullptr;
    for (const auto& row : table->records()) {
      if (row.id() == itemId) found = &row;  // of two rows the later answers
    }
    return found;
  } catch (const NoConfigTableError&) {
  }
  return nullptr;
}

const XServerData::Item* ShopEntry(std::int32_t itemId) {
  const auto* user = XUserModel::Ins();
  return user ? user->GetItemData(itemId) : nullptr;
}

// A colour text that cannot be read becomes white.
ui::Color ColourOf(const std::string& html) { return ui::Color::FromHex(html).value_or(ui::Color::White()); }

void PlayReverse(ui::Transition* t) {
  if (t) t->PlayReverse();
}

void OneButtonTip(const char* key) {
  LiveHooks::Ui().ShowTips(LanguagesTool::GetString(key), TipsType::OneBtn, nullptr, nullptr, false);
}

// The bag's card picture of an id from 100000 on, by language.
std::string BagMark() {
  const std::string& language = LanguagesTool::LanguageName();
  if (language == "ChineseSimplified") return "ui://Card/1_2";
  if (language == "ChineseTraditional") return "ui://Card/1_1";
  if (language == "Indonesian") return "ui://Card/1_4";
  // Every language not named above shares this picture.
  return "ui://Card/1_3";
}

void SetIcon(const ui::Component* com, const Config::item::Record& row) {
  if (auto loader = com->GetChildByPath<ui::Loader>("n7.n1")) loader->SetUrl(UIUrlHelper::CardIconUrl(row.icon_name()));
}

// The name waits for the card model, one frame at a time, while its field lives.
engine::Routine ApplyName(std::weak_ptr<ui::TextField> weak, std::int32_t id) {
  // The name's colour comes from the model, hence the wait. Testing the field before each frame
  // ends the routine when the field goes, instead of waiting on for a model that may not come.
  while (!XBackPackageModel::Ins()) {
    if (const auto f = weak.lock(); !f || f->isDisposed()) co_return;
    co_await engine::NextFrame{};
  }
  // Checked again because the loop may not have run at all, or the field may have gone in the last
  // frame waited.
  auto f = weak.lock();
  if (!f || f->isDisposed()) co_return;
  const auto* row = ItemRow(id);
  if (!row) {
    engine::Log::Warning("XBackPackage: item " + std::to_string(id) + " has no item row");
    // Emptied so that a reused field does not keep the name of an earlier card.
    f->SetText("");
    co_return;
  }
  // The key joins the row's table and its id there: table "role" with id 5 reads "role_name_5".
  f->SetText(LanguagesTool::GetString(row->table_name() + "_name_" + std::to_string(row->table_id())));
  f->SetColor(ColourOf(XBackPackageModel::NameColour(id)));
  f->SetStrokeColor(ColourOf(kStroke));
}

}  // namespace

// --- The name line

engine::RoutineHandle XBackPackage::UpdateNameColor(ui::Ptr<ui::TextField> field, std::int32_t itemId) {
  if (!field) return {};
  // The callers here may drop the handle: the routine holds the field weakly and ends by itself
  // once it is gone.
  return engine::StartRoutine(ApplyName(field, itemId));
}

void XBackPackage::ConfirmDaily(std::function<void()> send, std::function<void()> cancel) {
  // Once confirmed for the day, `send` runs at once inside this call; otherwise one of the two
  // runs later from the tip, so callers must guard what they capture.
  if (XBackPackageModel::IsSameDay()) {
    send();
    return;
  }
  LiveHooks::Ui().ShowTips(LanguagesTool::GetString("anchor_rule_5"), TipsType::TwoBtn, std::move(send),
                           std::move(cancel), true);
}

bool XBackPackage::LastWave() {
  const GameMgr* game = GameMgr::Ins();
  // True once no further wave is left: of 20 waves, wave 19 leaves 1 and passes, wave 20 leaves 0.
  // Without a game it is false and sending goes on.
  return game && game->MaxWave - game->CurrentWave() < 1;
}

// --- A slot

XBackPackageItem::XBackPackageItem(XBackPackage& owner, ui::Ptr<ui::Component> com, std::int32_t index)
    : m_owner(owner) {
  InitUI(std::move(com), index);
}

XBackPackageItem::~XBackPackageItem() {
  // The routines and tweens call back into this slot, so they stop before anything else goes.
  for (auto& r : m_routines) r.Stop();
  if (m_tween) m_tween->Kill();
  if (m_coolDown) m_coolDown->Kill();
  // The slot's component can outlive the slot (the HUD holds it).
  if (!m_Com) return;
  for (const char* name : {"n7", "n12", "n14"}) {
    if (auto child = m_Com->GetChild(name)) child->onClick().Clear();
  }
  m_Com->onDragStart().Clear();
  m_Com->onDragEnd().Clear();
}

ui::Node* XBackPackageItem::TapTarget() const {
  if (!m_Com) return nullptr;
  // In slot 0 the cover "n14" takes the taps, in the others the picture "n7".
  return m_Com->GetChild(m_index == 0 ? "n14" : "n7").get();
}

void XBackPackageItem::ApplyTouch(bool keepDrag) {
  if (!m_Com || m_Com->isDisposed()) return;
  auto* model = XBackPackageModel::Ins();
  // A drag of any slot blocks the taps of all of them, since StartTouch is shared through the
  // model; a cooldown blocks only its own slot.
  const bool on = !(model && model->StartTouch) && !CoolingDown();
  if (auto* target = TapTarget()) target->SetTouchable(on);
  if (m_index == 0) {
    // The free card's send button follows the cooldown alone, not a running drag.
    if (auto send = m_Com->GetChild("n12")) send->SetTouchable(!CoolingDown());
  }
  // The card under the finger keeps its drag setting while the other slots lose theirs.
  if (!keepDrag) m_Com->SetDraggable(on);
}

// Also the redraw after an answer: SendOk and SendFaild pass m_Com itself, which works because
// `com` is a copy. Handlers are placed with Set, so a repeated call replaces them instead of
// stacking them.
void XBackPackageItem::InitUI(ui::Ptr<ui::Component> com, std::int32_t index) {
  m_Com = std::move(com);
  m_index = index;
  if (!m_Com) return;
  auto* model = XBackPackageModel::Ins();
  // Not sendable until shown otherwise: RenderPaid sets this for a complete card, slot 0 needs
  // only the model.
  m_usable = false;
  if (model) {
    const auto& ids = model->GetFourItemIds();
    // With fewer ids than slots the rest get 0 and go through the same row and shop checks as any
    // card.
    m_itemId = static_cast<std::size_t>(index) < ids.size() ? ids[static_cast<std::size_t>(index)] : 0;
  } else {
    engine::Log::Warning("XBackPackageItem: no card model, slot " + std::to_string(index) + " stays empty");
  }
  m_selectAnim = m_Com->GetTransition("t0");
  if (auto mark = m_Com->GetChild("n16")) mark->SetVisible(false);
  ApplyTouch();

  if (index != 0) {
    if (model) RenderPaid();
  } else {
    UIHelper::SetPage(m_Com.get(), "c1", 3);
    // A redraw during the cooldown leaves the cover's page alone, so the running clock stays
    // visible.
    if (!CoolingDown()) UIHelper::SetPage(m_Com->GetChild<ui::Component>("n14").get(), "c1", 0);
    UIHelper::SetText(m_Com.get(), "n2", LanguagesTool::GetString("item_name"));
    m_usable = model != nullptr;
    if (auto free = m_Com->GetChild("n14")) free->onClick().Set([this](ui::EventContext& c) { OnTap(c); });
  }

  if (auto pic = m_Com->GetChild("n7")) pic->onClick().Set([this](ui::EventContext& c) { OnTap(c); });
  if (auto send = m_Com->GetChild<ui::Component>("n12")) {
    UIHelper::SetText(send.get(), "n1", LanguagesTool::GetString("send"));
    send->onClick().Set([this] {
      engine::Log::Info("发送卡牌1");
      OnSendClick();
    });
  }
  if (model && static_cast<std::size_t>(index) < model->StartPoint.size()) {
    // Taken from the positions the strip recorded, not from the component, which may be displaced
    // by a drag when this runs again.
    m_startPos = model->StartPoint[static_cast<std::size_t>(index)];
  }
  m_Com->onDragStart().Set([this] {
    if (auto* m = XBackPackageModel::Ins()) {
      // The flag is set before ApplyTouch, which reads it to switch the other slots off.
      m->StartTouch = true;
      m->RefreshSelectAnim();
    }
    m_owner.ApplyTouch(this);
  });
  m_Com->onDragEnd().Set([this](ui::EventContext& context) {
    // Cleared first for the same reason: with the flag still set, ApplyTouch would leave every
    // slot untouchable.
    if (auto* m = XBackPackageModel::Ins()) m->StartTouch = false;
    m_owner.ApplyTouch(nullptr);
    if (!m_Com || m_Com->isDisposed()) {
      engine::Log::Info("....cardItemCom.displayObject.cachedTransform == null.........");
      return;
    }
    // The slot's own position is relative to its parent, so it is turned into root coordinates
    // before being compared with the send line. A smaller y lies higher: a card dropped above the
    // line is sent.
    const float y = m_Com->parent() ? m_Com->parent()->LocalToRoot(m_Com->xy()).y : m_Com->y();
    // A cancelled drag is no drop: the card goes back, whatever line it crossed.
    if (y < kSendLine && !context.cancelled) {
      OnSendClick();
    } else {
      ResetPoint();
    }
  });
}

void XBackPackageItem::RenderPaid() {
  const auto* row = ItemRow(m_itemId);
  const auto* shop = ShopEntry(m_itemId);
  auto name = m_Com->GetChild<ui::TextField>("n2");
  // Both are needed: the item row for picture and texts, the shop entry for price or count.
  // Without either, m_usable stays false and OnSendClick puts the card back.
  if (!row || !shop) {
    engine::Log::Warning("XBackPackageItem: slot " + std::to_string(m_index) + " card " + std::to_string(m_itemId) +
                         (row ? " has no shop entry" : " has no item row") + ", not sendable");
    if (name) name->SetText("");
    UIHelper::SetText(m_Com.get(), "n1.n1", "");
    return;
  }
  m_usable = true;
  std::string shown;
  // A type of 0 or less shows the price, any other the number of cards. GetCardType splits at the
  // same point, so the page shown and the cost type sent agree.
  if (shop->cardtype <= 0) {
    UIHelper::SetPage(m_Com.get(), "c1", 1);
    shown = std::to_string(shop->price);
    UIHelper::SetText(m_Com.get(), "n9", shown);
  } else {
    UIHelper::SetPage(m_Com.get(), "c1", 0);
    shown = std::to_string(shop->cardnum);
    UIHelper::SetText(m_Com.get(), "n8", shown);
  }
  SetIcon(m_Com.get(), *row);
  if (auto desc = m_Com->GetChildByPath<ui::TextField>("n1.n1")) {
    const std::string coloured = XBackPackageModel::GetDescStr(m_itemId);
    desc->SetText(LanguagesTool::GetString("items_des_" + std::to_string(row->id()), {coloured, shown, coloured}));
    // Called after SetText, because the choice between centring and scrolling rests on the width
    // of the new text.
    CardNameAnim(desc.get());
  }
  XBackPackage::UpdateNameColor(name, m_itemId);
}

void XBackPackageItem::CardNameAnim(ui::TextField* field) {
  if (!field) return;
  if (m_tween) m_tween->Kill();
  m_tween = nullptr;
  const float w = field->width();
  if (w <= kNameWidth) {
    // A text that fits is centred: 60 wide in a field of 100 it starts at 20.
    field->SetX((kNameWidth - w) / 2);
    return;
  }
  field->SetX(kNameWidth);
  std::weak_ptr<ui::Node> weak = field->shared_from_this();
  // Runs from the right edge until the text has fully left on the other side. The duration is the
  // distance over the speed, so a text of 150 in a width of 100 travels 250 at the same pace as a
  // shorter one.
  m_tween = ui::UiTweens::To(
                kNameWidth, -w, (kNameWidth + w) / kScrollSpeed,
                [this, weak](float x) {
                  auto f = weak.lock();
                  if (!f || f->isDisposed()) {
                    // The tween loops without end, so it must be killed here once its field is
                    // gone.
                    if (m_tween) m_tween->Kill();
                    return;
                  }
                  f->SetX(x);
                },
                engine::Ease::Linear)
                ->SetLoops(-1, engine::LoopType::Restart);
}

void XBackPackageItem::OnTap(ui::EventContext& context) {
  auto* model = XBackPackageModel::Ins();
  if (!model) return;
  if (context.isDoubleTap()) {
    // The first tap of the pair selects the slot, the second sends it; a double tap on a slot that
    // is not selected does nothing.
    if (model->SelectIndex() == m_index) OnSendClick();
    return;
  }
  if (context.tapCount != 1 || model->SelectIndex() == m_index) return;
  if (m_selectAnim) m_selectAnim->Play();
  OnSelectClick();
}

void XBackPackageItem::OnSelectClick() {
  auto* model = XBackPackageModel::Ins();
  if (!model || model->SelectIndex() == m_index) return;
  XGameKacaCmd::SendSelect(m_index);
  // The new index goes in last. UpdateSelectState acts on the slot the model names, so the earlier
  // one must still be named while the animations are refreshed.
  model->RefreshSelectAnim();
  model->SelectIndex(m_index);
}

// A send refused locally or cancelled by the player ends like a failed request: the model is told
// which card and slot it was, then SendFaild redraws it.
void XBackPackageItem::GoBack() {
  if (auto* model = XBackPackageModel::Ins()) {
    model->SendItemId = m_itemId;
    model->SelectIndex(m_index);
  }
  SendFaild();
}

void XBackPackageItem::OnSendClick() {
  if (!XBackPackageModel::Ins()) return;
  if (!m_usable) {
    engine::Log::Warning("XBackPackageItem: slot " + std::to_string(m_index) + " has no sendable card");
    // The card may have been dragged here, so it has to return to its place.
    ResetPoint();
    return;
  }
  if (XBackPackage::LastWave()) {
    GoBack();
    OneButtonTip("dating_pub_tip_100");
    return;
  }
  // The confirmation can outlast the slot. Both callbacks test this token before they touch
  // `this`.
  std::weak_ptr<int> alive = m_alive;
  XBackPackage::ConfirmDaily(
      [this, alive] {
        if (!alive.expired()) Send();
      },
      [this, alive] {
        if (!alive.expired()) GoBack();
      });
}

void XBackPackageItem::Send() {
  if (m_index == 0) {
    engine::Log::Info("向服务器发送免卡牌");
    XUseFreeItemsCmd::New()->Send();
    return;
  }
  // Cost type 3 spends an owned card, 1 pays the price; the bag sends 2. A shop cardtype of 2
  // makes GetCardType 1 and so cost type 3, a cardtype of 0 makes it 2 and so cost type 1.
  SendCard(GetCardType() == 1 ? 3 : 1, m_itemId);
}

void XBackPackageItem::SendCard(std::int32_t costType, std::int32_t itemId) {
  if (auto* model = XBackPackageModel::Ins()) {
    // Card and slot are noted before the request leaves, so they are in place when the answer
    // comes.
    model->SendItemId = itemId;
    model->SelectIndex(m_index);
  }
  engine::Log::Info("发送卡牌" + std::to_string(itemId));
  auto cmd = XUseItemsCmd::New();
  cmd->Request().Reset(costType, itemId, 0);
  cmd->Send();
}

std::int32_t XBackPackageItem::GetCardType() const {
  const auto* shop = ShopEntry(m_itemId);
  // A card without a shop entry counts as 2, not owned.
  return shop && shop->cardtype >= 1 ? 1 : 2;
}

engine::Routine XBackPackageItem::FinishAfterFrames() {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (auto* model = XBackPackageModel::Ins()) {
    model->PlayStarFlyAnim();
    // The selection is cleared only after the star animation has been started, the same order as
    // in CountDownTime.
    model->SelectIndex(-1);
  }
}

void XBackPackageItem::SendOk() {
  engine::Log::Info("发送成功，刷新卡牌");
  PlayReverse(m_selectAnim);
  // The ids are refreshed before InitUI, which reads them again; the other way round the slot
  // would redraw the card just used.
  if (auto* model = XBackPackageModel::Ins()) model->RefreshItemId();
  InitUI(m_Com, m_index);
  // Finished routines are dropped here so that the list does not grow with every send. Running
  // ones stay, for the destructor to stop.
  std::erase_if(m_routines, [](const engine::RoutineHandle& r) { return !r.IsRunning(); });
  m_routines.push_back(engine::StartRoutine(FinishAfterFrames()));
}

// Differs from SendOk in leaving the card ids alone, so the same card is drawn again.
void XBackPackageItem::SendFaild() {
  PlayReverse(m_selectAnim);
  InitUI(m_Com, m_index);
  std::erase_if(m_routines, [](const engine::RoutineHandle& r) { return !r.IsRunning(); });
  m_routines.push_back(engine::StartRoutine(FinishAfterFrames()));
}

void XBackPackageItem::SendFreeCardFaild() { GoBack(); }

// Finishes a free card: the model's steps run at once instead of through FinishAfterFrames, then
// the cover counts down. Without the cover the selection is still cleared, but no cooldown starts.
void XBackPackageItem::CountDownTime() {
  PlayReverse(m_selectAnim);
  if (auto* model = XBackPackageModel::Ins()) {
    model->SendItemId = m_itemId;
    model->SelectIndex(m_index);
    model->RefreshItemId();
    model->PlayStarFlyAnim();
    model->SelectIndex(-1);
  }
  if (!m_Com || m_Com->isDisposed()) return;
  auto mask = m_Com->GetChild<ui::Component>("n14");
  if (!mask) return;
  UIHelper::SetPage(mask.get(), "c1", 1);
  // Ends an earlier countdown, or two would write to the same clock.
  if (m_coolDown) m_coolDown->Kill();
  std::weak_ptr<ui::Component> weakMask = mask;
  m_coolDown = ui::UiTweens::To(
      1, 0, kCoolDownSeconds,
      [weakMask](float fill) {
        auto m = weakMask.lock();
        if (!m || m->isDisposed()) return;
        if (auto clock = m->GetChild<ui::Image>("n3")) clock->SetFillAmount(fill);
        // Truncating and adding 1 shows the second in progress: a fill of 0.95 gives 9 + 1 and
        // "00:10", 0.42 gives 4 + 1 and "00:05".
        const int s = static_cast<int>(std::trunc(fill * 10)) + 1;
        UIHelper::SetText(m.get(), "n4", (s >= 10 ? "00:" : "00:0") + std::to_string(s));
      },
      engine::Ease::Linear);
  m_coolDown->OnComplete([this, weakMask] {
    // Dropped before ApplyTouch, which asks CoolingDown whether the slot may be touched again.
    m_coolDown = nullptr;
    if (auto m = weakMask.lock(); m && !m->isDisposed()) UIHelper::SetPage(m.get(), "c1", 0);
    ApplyTouch();
  });
  ApplyTouch();
}

void XBackPackageItem::UpdateSelectState() {
  auto* model = XBackPackageModel::Ins();
  // Only the slot the model names reacts. It clears the index too, so a second call changes
  // nothing.
  if (!model || model->SelectIndex() != m_index) return;
  model->SelectIndex(-1);
  PlayReverse(m_selectAnim);
}

void XBackPackageItem::ResetPoint() {
  if (m_Com && !m_Com->isDisposed()) m_Com->SetPosition(m_startPos.x, m_startPos.y, m_startPos.z);
}

// --- The strip and the bag

XBackPackage::XBackPackage(ui::Component* hud) {
  engine::Log::Info("XBackPackage");
  m_selectIndex = -1;
  m_backPackageComp = hud ? hud->GetChild<ui::Component>("n27") : nullptr;
  if (!m_backPackageComp) {
    engine::Log::Error("XBackPackage: the HUD has no card strip \"n27\"");
    // Leaves the strip without slots or animations: ValidSlot then refuses every index, and the
    // destructor does not touch the model's animations.
    return;
  }
  auto* model = XBackPackageModel::Ins();
  static constexpr const char* kSlots[] = {"n11", "n12", "n13", "n14"};
  std::vector<ui::Ptr<ui::Component>> slots;
  std::vector<glm::vec3> starts;
  for (const char* name : kSlots) {
    auto slot = m_backPackageComp->GetChild<ui::Component>(name);
    slots.push_back(slot);
    // A missing slot still takes its place with a zero position, so positions and slots keep the
    // same index.
    starts.push_back(slot ? slot->position() : glm::vec3(0));
  }
  // Must come before the slots are made, since each reads its start position from the model in
  // InitUI.
  if (model) model->StartPoint = starts;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    m_fourItems.push_back(std::make_unique<XBackPackageItem>(*this, slots[i], static_cast<std::int32_t>(i)));
  }
  std::vector<std::function<void()>> anims;
  for (const char* name : {"t1", "t2", "t3", "t4"}) {
    ui::Transition* t = m_backPackageComp->GetTransition(name);
    m_fourAnims.push_back(t);
    anims.push_back([t] {
      if (t) t->Play();
    });
  }
  if (model) model->SetItemsFlyAnim(std::move(anims));

  UIHelper::SetPage(m_backPackageComp.get(), "c1", 1);
  UIHelper::SetText(m_backPackageComp.get(), "n7", LanguagesTool::GetString("mybag1"));
  UIHelper::SetText(m_backPackageComp.get(), "n5", LanguagesTool::GetString("mybag"));
  m_emptyCtr = m_backPackageComp->GetController("c2");
  if (m_emptyCtr) m_emptyCtr->SetSelectedIndex(0);
  m_closeBtn = m_backPackageComp->GetChild("n9");
  if (m_closeBtn) {
    m_closeBtn->SetSortingOrder(10);
    m_closeBtn->SetVisible(false);
    m_closeBtn->onClick().Set([this] { CloseBag(true); });
  }
  m_list2 = m_backPackageComp->GetChild<ui::List>("n1");
  // Set before RefreshList2, whose SetNumItems has the entries drawn through it.
  if (m_list2) m_list2->itemRenderer = [this](int index, ui::Node* entry) { RefreshItemUI(index, entry); };
  RefreshList2();

  if (auto bagBtn = hud->GetChild("n24")) {
    m_bagBtn = bagBtn;
    bagBtn->onClick().Set([this] {
      if (m_isBag) {
        // Closing with the bag button keeps list and selection as they are; the other two ways of
        // closing refresh them.
        CloseBag(false);
        return;
      }
      engine::Log::Info("打开背包00");
      // Set before RefreshList2, because RefreshItemUI chooses the entry's page by it.
      m_isBag = true;
      if (m_closeBtn) m_closeBtn->SetVisible(true);
      UIHelper::SetPage(m_backPackageComp.get(), "c1", 0);
      m_selectIndex = -1;
      RefreshList2();
      SoundHelper::PlaySound("Button_on");
    });
  }
  if (auto back = m_backPackageComp->GetChild("n2")) back->onClick().Set([this] { CloseBag(true); });
}

XBackPackage::~XBackPackage() {
  // The animation callbacks hold raw transitions of this strip, so the model must let go of them.
  // A strip that never set any leaves the model alone.
  if (auto* model = XBackPackageModel::Ins(); model && !m_fourAnims.empty()) model->SetItemsFlyAnim({});
  if (m_list2) m_list2->itemRenderer = nullptr;
  if (auto bagBtn = m_bagBtn.lock()) bagBtn->onClick().Clear();
  if (m_closeBtn) m_closeBtn->onClick().Clear();
  if (m_backPackageComp) {
    if (auto back = m_backPackageComp->GetChild("n2")) back->onClick().Clear();
  }
}

void XBackPackage::CloseBag(bool refresh) {
  m_isBag = false;
  UIHelper::SetPage(m_backPackageComp.get(), "c1", 1);
  if (m_closeBtn) m_closeBtn->SetVisible(false);
  if (refresh) {
    // The refresh comes before the reset: RefreshItemUI needs the old index to play the selected
    // entry's animation back.
    RefreshList2();
    m_selectIndex = -1;
  }
}

void XBackPackage::ApplyTouch(const XBackPackageItem* dragged) {
  // With null no slot counts as dragged, and each gets its drag setting renewed.
  for (auto& slot : m_fourItems) slot->ApplyTouch(slot.get() == dragged);
}

bool XBackPackage::ValidSlot(std::int32_t index) const {
  if (index >= 0 && static_cast<std::size_t>(index) < m_fourItems.size()) return true;
  engine::Log::Warning("XBackPackage: no card slot " + std::to_string(index));
  return false;
}

void XBackPackage::RefreshList2() {
  m_itemsData.clear();
  engine::RowLimit rows("XBackPackage: the bag");
  if (const auto* user = XUserModel::Ins()) {
    for (const auto& prop : user->Props) {
      if (prop.itemn < 0) engine::Log::Warning("XBackPackage: card " + std::to_string(prop.itemid) + " has a negative count");
      // Only cards with a positive count are listed; a negative one is logged and left out.
      if (prop.itemn > 0) m_itemsData.push_back(prop.itemid);
    }
  }
  m_itemsData.resize(rows.of(m_itemsData.size()));
  // The entries are drawn from m_itemsData, so the list must be complete and cut to its limit by
  // now.
  if (m_list2) m_list2->SetNumItems(static_cast<int>(m_itemsData.size()));
  if (m_emptyCtr) m_emptyCtr->SetSelectedIndex(m_itemsData.empty() ? 1 : 0);
}

void XBackPackage::RefreshItemUI(int index, ui::Node* node) {
  auto* entry = node ? node->TryAs<ui::Component>() : nullptr;
  if (!entry || index < 0 || static_cast<std::size_t>(index) >= m_itemsData.size()) return;
  const std::int32_t itemId = m_itemsData[static_cast<std::size_t>(index)];
  entry->SetVisible(true);
  std::int32_t rowId = itemId;
  auto mark = entry->GetChild<ui::Loader>("n16");
  if (itemId >= kBagIdBase) {
    // Ids from 100000 on carry the item row in the remainder: 100007 uses row 7. The full id stays
    // in use for counting and sending.
    rowId = itemId % kBagIdBase;
    if (mark) {
      mark->SetVisible(true);
      mark->SetUrl(BagMark());
    }
  } else if (mark) {
    // Hidden explicitly, since a reused entry may still show the mark of another card.
    mark->SetVisible(false);
  }
  if (index == m_selectIndex) {
    // Any redraw of the selected entry ends its selection; OnClickItem and CloseBag build on this.
    m_selectIndex = -1;
    PlayReverse(entry->GetTransition("t0"));
  }
  if (const auto* row = ItemRow(rowId)) SetIcon(entry, *row);
  if (auto desc = entry->GetChild("n1")) desc->SetVisible(false);
  UpdateNameColor(entry->GetChild<ui::TextField>("n2"), rowId);

  std::weak_ptr<int> alive = m_alive;
  if (auto send = entry->GetChild<ui::Component>("n12")) {
    UIHelper::SetText(send.get(), "n1", LanguagesTool::GetString("send"));
    send->onClick().Set([this, alive, itemId] {
      if (!alive.expired()) OnSendClick(itemId);
    });
  }
  if (auto pic = entry->GetChild("n7")) {
    // Held weakly, because the handler hangs on a child of the entry and a shared pointer would
    // keep the entry alive through itself.
    std::weak_ptr<ui::Node> weakEntry = entry->shared_from_this();
    pic->onClick().Set([this, alive, index, itemId, weakEntry](ui::EventContext& c) {
      if (alive.expired()) return;
      if (c.isDoubleTap()) {
        if (index == m_selectIndex) OnSendClick(itemId);
        return;
      }
      if (c.tapCount != 1 || index == m_selectIndex) return;
      auto e = weakEntry.lock();
      if (e) OnClickItem(index, e->TryAs<ui::Component>());
    });
  }
  if (ShopEntry(rowId)) {
    // An open bag shows the count in "n10" on page 2, a closed one in "n8" on page 0. The shop is
    // asked by row id, the count by the full id.
    UIHelper::SetPage(entry, "c1", m_isBag ? 2 : 0);
    UIHelper::SetText(entry, m_isBag ? "n10" : "n8", std::to_string(GetBackNumberById(itemId)));
  }
}

void XBackPackage::OnClickItem(int index, ui::Component* entry) {
  // Refreshing first deselects the previous entry through RefreshItemUI, which also resets
  // m_selectIndex. The new animation and index therefore have to follow it.
  RefreshList2();
  if (entry) {
    if (auto* t = entry->GetTransition("t0")) t->Play();
  }
  auto cmd = XGameKacaCmd::New();
  cmd->Request().Reset("OnClickPropItem", {});
  cmd->Send();
  m_selectIndex = index;
}

void XBackPackage::OnSendClick(std::int32_t itemId) {
  if (LastWave()) {
    OneButtonTip("dating_pub_tip_100");
    return;
  }
  std::weak_ptr<int> alive = m_alive;
  ConfirmDaily(
      [this, alive, itemId] {
        if (!alive.expired()) SendCard(2, itemId);
      },
      nullptr);
}

void XBackPackage::SendCard(std::int32_t costType, std::int32_t itemId) {
  engine::Log::Info("发送卡牌" + std::to_string(itemId));
  auto cmd = XUseItemsCmd::New();
  cmd->Request().Reset(costType, itemId, 0);
  cmd->Send();
  if (auto* model = XBackPackageModel::Ins()) model->SendItemId = itemId;
}

std::int32_t XBackPackage::GetBackNumberById(std::int32_t itemId) {
  if (const auto* user = XUserModel::Ins()) {
    for (const auto& prop : user->Props) {
      if (prop.itemid == itemId) return prop.itemn;
    }
  }
  // A card the player does not have counts as 0, as does a missing user model.
  return 0;
}

void XBackPackage::RefreshCardState(std::int32_t index) {
  if (ValidSlot(index)) m_fourItems[static_cast<std::size_t>(index)]->UpdateSelectState();
}
void XBackPackage::SendFourCardOk(std::int32_t index) {
  if (ValidSlot(index)) m_fourItems[static_cast<std::size_t>(index)]->SendOk();
}
void XBackPackage::SendFourCardFaild(std::int32_t index) {
  if (ValidSlot(index)) m_fourItems[static_cast<std::size_t>(index)]->SendFaild();
}
void XBackPackage::SendFreeFaild(std::int32_t index) {
  if (ValidSlot(index)) m_fourItems[static_cast<std::size_t>(index)]->SendFreeCardFaild();
}
void XBackPackage::ResetFourPoint() {
  for (auto& slot : m_fourItems) slot->ResetPoint();
}
void XBackPackage::FreeCardRespon() {
  if (!m_fourItems.empty()) m_fourItems[0]->CountDownTime();
}

}  // namespace XGame
