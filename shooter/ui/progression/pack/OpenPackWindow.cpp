/*
 * Plays a pack opening as a sequence of taps: an intro, one 3D card after another with its
 * information panel, then an overview of the cards, then closing. OnInit gathers the parts once;
 * OnShown resets the state for each opening and starts the intro, whose end calls PlayCard. From
 * there OnClick moves mCurIndex forward, guarded by two flags: mIsAnim ignores taps and
 * mCardAnimPlaying turns them into a speed-up. Transition callbacks pass through OnWindow, so they
 * do nothing once the window is gone, and OnHide undoes what OnShown registered and publishes the
 * change events.
 */
#include "shooter/ui/progression/pack/OpenPackWindow.h"

#include <string>
#include <utility>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/progression/pack/CardInfoPanel.h"
#include "shooter/ui/progression/pack/CardUIMgr.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kName = "OpenPackWindow";

// What the window shows of a reward record, whatever its kind.
struct RewardView {
  std::int32_t kind = 0;  // 0 chick, 1 skin, 2 equipment
  std::int32_t id = 0;    // configuration id
  std::int32_t num = 0;   // pieces, tokens, or 1 piece of equipment
  std::int32_t quality = 0;
};

RewardView View(const PackReward& reward) {
  if (const auto* chick = std::get_if<Msg::Member>(&reward)) return {0, chick->cfgid(), chick->picecnt(), 0};
  if (const auto* skin = std::get_if<Msg::MemberSkin>(&reward)) return {1, skin->cfgid(), skin->token(), 0};
  const auto& piece = std::get<Msg::Equipment>(reward);
  return {2, piece.cfgid(), 1, piece.quality()};
}

const char* KindName(std::int32_t kind) { return kind == 0 ? "chick" : kind == 1 ? "skin" : "equipment"; }

void Warn(const std::string& text) { engine::Log::Warning(std::string(kName) + ": " + text); }

// A callback that runs `f` on the window while it exists.
template <class F>
auto OnWindow(OpenPackWindow* window, F f) {
  // Only a weak pointer is stored, so a callback kept by one of the window's own transitions does
  // not keep the window alive; self holds it for the length of the call.
  return [weak = window->weak_from_this(), f = std::move(f)] {
    const auto self = std::static_pointer_cast<OpenPackWindow>(weak.lock());
    if (self && !self->isDisposed()) f(*self);
  };
}

void SetText(const std::shared_ptr<ui::Component>& from, const char* child, const std::string& text) {
  if (const auto field = from ? from->GetChild<ui::TextField>(child) : nullptr) field->SetText(text);
}

void SetUrl(const std::shared_ptr<ui::Component>& from, const char* child, const std::string& url) {
  if (const auto loader = from ? from->GetChild<ui::Loader>(child) : nullptr) loader->SetUrl(url);
}

void Tint(const std::shared_ptr<ui::Component>& from, const char* child, ui::Color colour) {
  if (const auto node = from ? from->GetChild(child) : nullptr) node->SetColor(colour);
}

}  // namespace

OpenPackWindow* OpenPackWindow::Open(const OpenPackWindowData& data) { return UIHelper::ShowWindow<OpenPackWindow>(data); }

// --- Creation

void OpenPackWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Shop", kName);
  if (!content) return;
  CheckSetLanguage();
  const auto card = content->GetChildByPath<ui::Component>("n1.n5.n2");
  mCardAnim = card ? card->GetTransition("t0") : nullptr;
  mInfoPanel = content->GetChild<CardInfoPanel>("n0");
  mShowCardAnim = StageTransition("t1");
  mCardsPanel = content->GetChild<ui::Component>("n3");
  if (!mCardAnim || !mInfoPanel || !mShowCardAnim || !mCardsPanel) {
    Warn("the package lacks the card transition n1.n5.n2 t0, the panel n0, the transition n1 t1 or the panel n3; "
         "those steps are left out");
  }
  if (engine::GameObject* model = engine::BuiltinResources::Instantiate(kModel)) {  // a missing one is logged
    mModel3D = model;
    mCardUI = model->GetComponent<CardUIMgr>();
    engine::Transform& t = model->transform();
    t.SetLocalPosition({0, 0, 500});
    t.SetLocalScale(glm::vec3(236));
    t.SetLocalEulerAngles({0, 180, 0});
  }
  mBaseScale = kBaseScale;
  // The design position is remembered here because LayOut moves the panel up for larger packs and
  // must start from the same place each time.
  mPosY = mCardsPanel ? mCardsPanel->y() : 0;
}

ui::Component* OpenPackWindow::Stage() const {
  ui::Component* content = contentPane();
  return content ? content->GetChild<ui::Component>("n1").get() : nullptr;
}

ui::Transition* OpenPackWindow::StageTransition(const char* name) const {
  ui::Component* stage = Stage();
  return stage ? stage->GetTransition(name) : nullptr;
}

// --- Showing

void OpenPackWindow::DoShowAnimation() {
  if (!contentPane()) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  // OnShown is called directly, bypassing the base class's way of showing. An opening without
  // rewards is hidden only after OnShown has returned, when the click handler and the full-window
  // state are in place for OnHide to undo.
  OnShown();
  if (mRewards.empty() && onStage()) Hide();
}

void OpenPackWindow::OnShown() {
  ++mOpening;
  mShown = true;
  const auto* data = std::any_cast<OpenPackWindowData>(&mData);
  if (!data) Warn("opened without pack data; it shows nothing");
  const OpenPackWindowData empty;
  const OpenPackWindowData& d = data ? *data : empty;
  mType = d.type;
  if (ui::Component* stage = Stage()) UIHelper::SetPage(stage, "quality", d.q);
  SetText(mCardsPanel, "n0", LanguagesTool::GetString(d.q == 2 || d.q == 3 ? "get_equipment" : "get_pice"));
  mIsAnim = false;
  ResetAnimScale();

  mRewards.clear();
  for (const auto& item : mRewardItems) {
    item->RemoveFromParent();
    item->Dispose();
  }
  mRewardItems.clear();
  const auto shown = static_cast<std::ptrdiff_t>(mRewardRows.of(d.Rewards.size()));
  mRewards.assign(d.Rewards.begin(), d.Rewards.begin() + shown);
  if (mType < 0 || mType > 2) {
    Warn("the opening's kind " + std::to_string(mType) + " is none of 0 to 2; the cards show their records' kinds");
  } else {
    for (const PackReward& reward : mRewards) {
      if (View(reward).kind == mType) continue;
      Warn("the opening of kind " + std::to_string(mType) + " holds a " + KindName(View(reward).kind) +
           "; the cards show their records' kinds");
      break;
    }
  }

  UIHelper::ShowFullWindow(true);
  // The handler is keyed by window and name so that OnHide and Dispose can remove exactly this
  // one; it captures this directly, so it must not stay registered beyond the window's life.
  ui::Stage::Instance().onClick().Add({this, kName}, [this] { OnClick(); });
  engine::GameObject* model = mModel3D.get();
  if (mWrapper) {
    mWrapper->SetTarget(model);
  } else {
    mWrapper = std::make_shared<ui::ObjectWrapper>(model);
    if (const auto graph = contentPane()->GetChildByPath<ui::Graph>("n1.n5.n2.n3")) graph->SetNativeObject(mWrapper);
  }

  LayOut();
  if (mCardsPanel) mCardsPanel->SetVisible(false);
  mCurIndex = 0;
  if (mRewards.empty()) {
    Warn("an opening without rewards; the window closes at once");
    return;
  }
  CardUIInit();
  // The flag is set before the intro because introEnd runs at once when there is no "t0"; set
  // afterwards, it would stay true and block every tap.
  mIsAnim = true;
  mCardAnimPlaying = false;
  SoundHelper::PlaySound(SoundHelper::OPEN_BOX);
  const auto introEnd = OnWindow(this, [](OpenPackWindow& w) {
    w.mIsAnim = false;
    w.mCardAnimPlaying = true;
    w.PlayCard();
  });
  if (ui::Transition* intro = StageTransition("t0")) {
    intro->Play(introEnd);
  } else {
    introEnd();
  }
}

void OpenPackWindow::LayOut() {
  const std::size_t n = mRewards.size();
  const float pitch = n < kNarrowFrom ? kPitch : kNarrowPitch;
  // Rows beyond the first: 3 cards give 0, 4 give 1, 7 give 2. Zero cards are handled apart
  // because n - 1 would wrap round in an unsigned type.
  const std::size_t rows = n == 0 ? 0 : (n - 1) / 3;
  if (mCardsPanel) {
    mCardsPanel->SetHeight(static_cast<float>(rows) * pitch + kPanelHeight);
    mCardsPanel->SetY(n < kNarrowFrom ? mPosY : mPosY - kRaise);
  }
  float y = 0;
  std::size_t left = n;
  for (std::size_t j = 0; j < n; ++j) {
    const float column = static_cast<float>(j % 3) * kColumn;
    // left counts the cards from the current row to the end, which picks the row's layout. With 5
    // cards the first three see 5 and use kRowX; then left is 2, so the fourth and fifth sit at
    // kPairX and kColumn + kPairX. A lone last card goes to kSingleX.
    const float x = left >= 3 ? column + kRowX : left == 2 ? column + kPairX : kSingleX;
    AddOverviewCard(j, x, y);
    if ((j + 1) % 3 == 0) {
      y += pitch;
      left -= 3;
    }
  }
}

void OpenPackWindow::AddOverviewCard(std::size_t index, float x, float y) {
  auto card = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Shop", "OpenPackOverCard"));
  // A card that cannot be made leaves its place empty and gets no entry, so mRewardItems may be
  // shorter than mRewards and the two must not be matched by index.
  if (!card) return;  // logged by the toolkit
  const RewardView r = View(mRewards[index]);
  if (const auto star = card->GetChild("n7")) star->SetVisible(false);
  UIHelper::SetPage(card.get(), "type", r.kind);
  if (r.kind == 0) {
    SetUrl(card, "Icon", UIUrlHelper::ChickenIconUrl(r.id, 1));
    SetText(card, "n3", "x" + std::to_string(r.num));
    const auto& members = GameData::AllMember();
    const auto chick = members.find(r.id);
    if (chick == members.end()) {
      Warn("chick " + std::to_string(r.id) + " is not in the roster; its card shows background 1 and no progress");
      SetUrl(card, "Bg", UIUrlHelper::CardBg(1));
      Tint(card, "n8", ui::Color::White());
    } else {
      SetUrl(card, "Bg", UIUrlHelper::CardBg(chick->second.Quality));
      Tint(card, "n8", UIHelper::GetChickenColorById(r.id));
    }
  } else if (r.kind == 1) {
    SetText(card, "n3", "x" + std::to_string(r.num));
    Tint(card, "n8", UIHelper::GetSkinBgColor());
    // A missing row is the store's logged miss.
    if (const auto row = RowById<Config::skin>(r.id)) {
      SetUrl(card, "Icon", UIUrlHelper::ChickenIconWithSkinUrl(row->chicken_id(), row->skin_index()));
      if (!GameData::AllSkin().count(r.id)) {
        Warn("skin " + std::to_string(r.id) + " has no record of the player; its card shows background 1 and no progress");
      }
    } else {
      Warn("skin " + std::to_string(r.id) + " has no skin row; its card shows background 1 and no progress");
    }
  } else {
    SetUrl(card, "EquipmentIcon", UIUrlHelper::EquipmentIconUrl(r.id));
    SetText(card, "n3", "");
    SetUrl(card, "Bg", UIUrlHelper::CardBg(UIHelper::GetEquipmentQ(r.quality)));
    Tint(card, "n8", UIHelper::GetEquipmentColorByQ(r.quality));
    const std::int32_t star = UIHelper::GetShowEquipmentQLv(r.quality);
    if (const auto loader = card->GetChild<ui::Loader>("n7"); loader && star > 0) {
      loader->SetVisible(true);
      loader->SetUrl(UIUrlHelper::EquipmentQIcon(star));
    }
  }
  card->SetXY(x, y);
  card->SetAlpha(0);
  if (mCardsPanel) mCardsPanel->AddChild(card);
  mRewardItems.push_back(std::move(card));
}

void OpenPackWindow::CardUIInit() {
  CardUIMgr* card = mCardUI.get();
  if (!card || mCurIndex >= mRewards.size()) return;
  const RewardView r = View(mRewards[mCurIndex]);
  card->Init(r.id, r.kind, r.kind == 2 ? r.quality : 0);
}

void OpenPackWindow::InfoPanelShow() {
  if (!mInfoPanel || mCurIndex >= mRewards.size()) return;
  const RewardView r = View(mRewards[mCurIndex]);
  mInfoPanel->Show(r.id, r.num, r.kind, r.quality);
}

void OpenPackWindow::ResetAnimScale() {
  mSpeedUp = false;
  SetCardScale(mBaseScale);
}

void OpenPackWindow::SetCardScale(float scale) {
  // The transition and the model's animation machine get the same factor, or a speed-up would pull
  // the two apart.
  if (mCardAnim) mCardAnim->SetTimeScale(scale);
  if (CardUIMgr* card = mCardUI.get()) {
    if (engine::AnimationMachine* animator = card->Animator()) animator->speed = scale;
  }
}

// --- A card's entry and reveal

void OpenPackWindow::PlayCard() {
  // The steps are nested: "t1" starts, its "card_anim" hook runs reveal, reveal plays the card's
  // own "t0", and the end of that shows the panel and clears mCardAnimPlaying. The caller sets
  // that flag first. A missing transition runs its follow-up at once, so the flag is still cleared
  // and taps do not get stuck.
  const auto reveal = OnWindow(this, [](OpenPackWindow& w) {
    if (w.mCardAnim) {
      w.mCardAnim->SetHook("hide_card", OnWindow(&w, [](OpenPackWindow& window) {
                             if (window.mInfoPanel && window.mInfoPanel->visible()) window.mInfoPanel->SetVisible(false);
                           }));
    }
    SoundHelper::PlaySound(SoundHelper::OPEN_PACK_CARD);
    const auto revealed = OnWindow(&w, [](OpenPackWindow& window) {
      window.mCardAnimPlaying = false;
      window.InfoPanelShow();
    });
    if (w.mCardAnim) {
      w.mCardAnim->Play(revealed);
    } else {
      revealed();
    }
  });
  if (!mShowCardAnim) {
    reveal();
    return;
  }
  mShowCardAnim->SetHook("card_anim", reveal);
  mShowCardAnim->Play();
}

// --- Taps

void OpenPackWindow::OnClick() {
  // With two rewards, the tap after card one makes mCurIndex 1 and plays card two, the next makes
  // it 2 and starts the outro and overview, and the one after the overview makes it 3 and hides
  // the window. Taps while a card plays only speed it up and leave the index alone.
  if (mIsAnim) return;
  // mCardAnimPlaying is cleared when the card's reveal ends, but "t1" may still be running then;
  // checking both keeps the next card from restarting it midway.
  if (mCardAnimPlaying || (mShowCardAnim && mShowCardAnim->playing())) {
    if (!mSpeedUp) {
      // One speed-up per card: further taps change nothing until ResetAnimScale clears the flag
      // for the next card.
      mSpeedUp = true;
      SetCardScale(mBaseScale * kSpeedUp);
    }
    return;
  }
  ++mCurIndex;
  if (mCurIndex < mRewards.size()) {
    ResetAnimScale();
    CardUIInit();
    if (engine::GameObject* model = mModel3D.get()) {
      if (mWrapper) mWrapper->SetTarget(model);
      model->SetActive(false);
      model->SetActive(true);
    }
    mCardAnimPlaying = true;
    PlayCard();
  } else if (mCurIndex == mRewards.size()) {
    mIsAnim = true;
    const auto outroEnd = OnWindow(this, [](OpenPackWindow& w) { w.StartOverview(); });
    if (ui::Transition* outro = StageTransition("t2")) {
      outro->Play(outroEnd);
    } else {
      outroEnd();
    }
  } else {
    Hide();
  }
}

void OpenPackWindow::StartOverview() {
  if (mInfoPanel) mInfoPanel->SetVisible(false);
  if (mCardsPanel) mCardsPanel->SetVisible(true);
  const float n = static_cast<float>(mRewards.size());
  // The last card starts after n - 1 steps and takes kRevealSeconds, so this sum is when the whole
  // overview has appeared and taps may count again.
  engine::StartRoutine(WaitAnimAsync((n - 1) * kRevealStep + kRevealSeconds));
  for (std::size_t i = 0; i < mRewardItems.size(); ++i) {
    ui::Component* card = mRewardItems[i].get();
    card->SetScale(kRevealScale, kRevealScale);
    const float at = static_cast<float>(i) * kRevealStep;
    auto sequence = engine::Tweens::NewSequence();
    sequence->AppendInterval(at);
    sequence->Append(ui::UiTweens::Scale(card, {1.0f, 1.0f}, kRevealSeconds));
    // Inserting at the same offset as the interval makes the fade run alongside the scale, where
    // Append would place it after.
    sequence->Insert(at, ui::UiTweens::Fade(card, 1.0f, kRevealSeconds));
    sequence->OnComplete(OnWindow(this, [card](OpenPackWindow& w) {
      SoundHelper::PlaySound(SoundHelper::OPEN_PACK_END);
      w.mAnims.erase(card);
    }));
    mAnims[card] = std::move(sequence);
  }
}

engine::Routine OpenPackWindow::WaitAnimAsync(float waitTime) {
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  // Copied before the wait: afterwards, a different mOpening means that the window was shown
  // again, and clearing the flag then would let taps into the new intro.
  const std::uint64_t opening = mOpening;
  co_await engine::Delay(static_cast<double>(static_cast<int>(waitTime * 1000)));
  const auto self = std::static_pointer_cast<OpenPackWindow>(weak.lock());
  if (!self || self->isDisposed() || self->mOpening != opening) co_return;
  self->mIsAnim = false;
}

// --- Hiding

void OpenPackWindow::DoHideAnimation() { HideImmediately(); }

void OpenPackWindow::KillOverview() {
  // The map is moved out first, so the completion callbacks, which erase from mAnims, cannot
  // disturb the loop; clear() is there because a moved-from map has unspecified contents.
  auto anims = std::move(mAnims);
  mAnims.clear();
  for (auto& [card, sequence] : anims) sequence->Kill(false);
}

void OpenPackWindow::StopTransitions() {
  for (ui::Transition* t : {StageTransition("t0"), mShowCardAnim, StageTransition("t2"), mCardAnim}) {
    if (t) t->Stop(true, false);
  }
}

void OpenPackWindow::OnHide() {
  // mShown makes the clean-up run once per showing; a second run would release the full-window
  // state again and repeat the events.
  if (!mShown) return;
  mShown = false;
  KillOverview();
  StopTransitions();
  UIHelper::HideFullWindow(true);
  ui::Stage::Instance().onClick().Remove({this, kName});
  auto& bus = MainContainer::Instance().Bus();
  bus.Publish(NetMsgEvent{1, nullptr});
  // The event follows the opening's declared kind, not the records' own; a kind outside 0 to 2
  // counts as a chick change.
  if (mType == 2) {
    bus.Publish(ChangeEquipmentEvent{});
  } else {
    bus.Publish(ChickenChangeEvent{});
  }
}

void OpenPackWindow::Dispose() {
  if (isDisposed()) return;
  // Repeated from OnHide for a window that is disposed of while still shown.
  ui::Stage::Instance().onClick().Remove({this, kName});
  KillOverview();
  if (engine::GameObject* model = mModel3D.get()) engine::World::Destroy(model);
  mModel3D.reset();
  WindowBase::Dispose();
}

}  // namespace XGame
