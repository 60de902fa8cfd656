/*
 * Turns each icon info into the look of one button: hidden, animated, or animated with its banner
 * slid out. Awake subscribes to the event chosen by iconType and applies an info that arrived
 * earlier; both ways end in updateGameIcon, which picks the animation from the unclaimed count and
 * the stored reward state. actionReward plays the animations, and RunBanner slides the banner out
 * after a short delay. Closing the window or pressing the button goes through StopBanner, which
 * stores state 2. The state lives in LocalDB, so it outlasts the component.
 */
#include "ludo/room/windows/GlobalGameIcon.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/UIWindow.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Evaluated during static initialisation for its side effect of adding the methods; the bool only
// carries the initialiser.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<GlobalGameIcon>;
  M::add("updateGameIcon", &GlobalGameIcon::updateGameIcon);
  M::add("SetWinOpen", &GlobalGameIcon::SetWinOpen);
  M::add("GetUrl", &GlobalGameIcon::GetUrl);
  M::add("MainBtnClick", &GlobalGameIcon::MainBtnClick);
  M::add("RunBanner", &GlobalGameIcon::RunBanner);
  M::add("StopBanner", &GlobalGameIcon::StopBanner);
  return true;
}();

std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }

// The info's jump address: present, or absent (which counts as not empty).
struct Jump {
  bool present = false;
  std::string url;
};
Jump JumpOf(const JsonValue& info) {
  const JsonValue url = info.isObject() ? info.get("jumpURL") : JsonValue();
  // Keeps a missing address apart from an empty one: {} lets the icon show, {true, ""} hides it,
  // and neither gives anything to open.
  if (!url) return {};
  return {true, url.isString() ? url.asString() : url.toText()};
}

// Rejects an absent info and the empty object. Values that are not objects still pass, which is
// why the readers test isObject() before they call get().
bool Usable(const JsonValue& info) { return info && !(info.isObject() && info.count() == 0); }

}  // namespace

// Built anew on each access, so reads and writes follow the openid stored at that moment.
std::string GlobalGameIcon::StateKey() {
  return std::string(GameDef::LOCAL_TOKEN) + "_" + LocalDB::getString(GameDef::LOCAL_OPENID) + "_gameIconState";
}

std::int32_t GlobalGameIcon::GetState() { return LocalDB::getInt(StateKey(), 0); }

void GlobalGameIcon::SetState(std::int32_t state) { LocalDB::setInt(StateKey(), state); }

// Awake and OnDestroy both take the event from here, so iconType has to stay the same between
// them, or the listener would not be removed. Types outside 1 to 3 listen to nothing.
const char* GlobalGameIcon::UpdateEvent() const {
  switch (iconType) {
    case 1: return GameDef::EVENTS::NOTIFY_UPDATE_GAMEICON;
    case 2: return GameDef::EVENTS::NOTIFY_UPDATE_SHOPICON;
    case 3: return GameDef::EVENTS::NOTIFY_UPDATE_PROFILEICON;
    default: return nullptr;
  }
}

void GlobalGameIcon::Awake() {
  Logger::info("GlobalGameIcon onLoad iconType:" + std::to_string(iconType));
  const char* event = UpdateEvent();
  if (!event) return;
  cc::director::on(event, cc::director::Listener::bind(this, &GlobalGameIcon::updateGameIcon));
  Global* global = Global::current();
  if (!global) return;
  // Other types have already returned with a null event, so the last branch means type 3.
  const JsonValue held = iconType == 1 ? global->getGameIconInfo()
                         : iconType == 2 ? global->getShopIconInfo()
                                         : global->getProfileIconInfo();
  if (Usable(held)) {
    Logger::info("GlobalGameIcon apply the held info iconType:" + std::to_string(iconType));
    updateGameIcon(Boxed(held));
  }
}

void GlobalGameIcon::OnEnable() {
  // Done once only, because the scaled x is written back to the node. With x 120 and scale 0.5 the
  // first enable gives 60; repeating it would give 30.
  if (!m_placed && imgGameIcon) {
    m_placed = true;
    const glm::vec3 at = imgGameIcon->transform().localPosition();
    m_startVec = {at.x * imgGameIcon->transform().localScale().x, at.y, 0};
    imgGameIcon->transform().SetLocalPosition(m_startVec);
  }
  engine::Ref<GlobalGameIcon> self(this);
  if (btnGameIcon) {
    UIWindow::connectButtons(btnGameIcon.get(), [self] {
      if (self) self->MainBtnClick(Boxed());
    }, {}, m_clicks);
  }
}

void GlobalGameIcon::OnDisable() { m_clicks.Clear(); }

void GlobalGameIcon::OnDestroy() {
  if (const char* event = UpdateEvent()) {
    cc::director::off(event, cc::director::Listener::bind(this, &GlobalGameIcon::updateGameIcon));
  }
  // The follow-up handler captures a bare `this`, unlike the click and timer callbacks with their
  // checked Ref, so it is cut before the object goes.
  m_followUp.Disconnect();
}

void GlobalGameIcon::updateGameIcon(const Boxed& args) {
  const JsonValue* given = args.getIf<JsonValue>();
  // Replaced before it is checked: an argument that holds no JsonValue leaves the look as it was,
  // but GetUrl and a press then find no address.
  m_gameIconInfos = given ? *given : JsonValue();
  Logger::info("GlobalGameIcon updateGameIcon iconType:" + std::to_string(iconType) + ",m_gameIconInfos ======" +
               Text(m_gameIconInfos));
  if (!Usable(m_gameIconInfos) || !btnGameIcon) return;
  const Jump jump = JumpOf(m_gameIconInfos);
  if (jump.present && jump.url.empty()) {
    btnGameIcon->SetActive(false);
    return;
  }
  btnGameIcon->SetActive(true);
  const JsonValue count = m_gameIconInfos.isObject() ? m_gameIconInfos.get("unclaimedCount") : JsonValue();
  if (!count) {
    if (iconType == 2) actionReward("eff_shop");
    if (iconType == 3) actionReward("eff_card");
    return;
  }
  // Only an integer counts. A fraction or a text such as "3" becomes 0 and takes the branch for
  // nothing to claim.
  const std::int64_t unclaimed = count.isInt() || count.isLong() ? count.asLong() : 0;
  if (unclaimed < 1) {
    // Back to 0, so that the next positive count starts again from the opening.
    SetState(0);
    actionReward("close");
    return;
  }
  // Traced for iconType 1 and a count of 3: state 0 plays "open", then "loop", and stores 1; the
  // next info finds 1, loops and slides the banner out if the window is open; once StopBanner has
  // stored 2, further infos only loop.
  switch (GetState()) {
    case 0:
      actionReward("open", "loop");
      SetState(1);
      break;
    case 1: {
      const bool banner = m_winOpen;
      runReward("loop", "", banner);
      break;
    }
    case 2:
      actionReward("loop");
      break;
    default:
      break;
  }
}

void GlobalGameIcon::actionReward(const std::string& action, const std::string& actionComplete) {
  Logger::info("GlobalGameIcon actionReward iconType:" + std::to_string(iconType) + ",action:" + action);
  if (!skeletonData || !btnGameIcon) return;
  btnGameIcon->SetActive(true);
  auto* view = btnGameIcon->GetComponent<engine::SkeletonView>();
  if (!view) return;
  // The view is initialised again only when the data differs, so repeated infos keep the skeleton
  // already set up.
  if (view->skeletonData != skeletonData) {
    view->skeletonData = skeletonData;
    view->Initialize(true);
  }
  // Returns before the disconnect below, so for the other types a running animation and its
  // follow-up go on undisturbed.
  if ((action == "open" || action == "close") && iconType != 1) return;
  m_followUp.Disconnect();  // a follow-up belongs to the animation it was asked with
  view->SetAnimation(0, action, action == "loop");
  if (actionComplete.empty()) return;
  m_followUp = view->Complete().Connect([this, action, actionComplete](engine::SkeletonView& v, const std::string& name) {
    // Completion of another animation is ignored. After the match the handler disconnects itself,
    // so the follow-up starts once.
    if (name != action) return;
    m_followUp.Disconnect();
    v.SetAnimation(0, actionComplete, actionComplete == "loop");
  });
}

void GlobalGameIcon::runReward(const std::string& action, const std::string& actionComplete, bool banner) {
  actionReward(action, actionComplete);
  if (banner) RunBanner();
}

void GlobalGameIcon::RunBanner() {
  if (!imgGameIcon) return;
  imgGameIcon->SetActive(true);
  engine::Ref<GlobalGameIcon> self(this);
  // The slide starts 0.1 s after the banner is activated; the Ref covers an icon destroyed in
  // between.
  SceneNodeExtension::scheduleOnce(engine::Ref<engine::Component>(this), [self](float) {
    if (self) self->Banner();
  }, 0.1f);
}

void GlobalGameIcon::Banner() {
  if (!imgGameIcon) return;
  const float width = SceneNodeExtension::getWidth(imgGameIcon) * imgGameIcon->transform().localScale().x;
  // The target is absolute, counted from m_startVec, so a repeated run ends at the same spot and
  // not further along. Start x 60, width 200 and scale 0.5 give 60 + 100 = 160.
  SceneNodeExtension::runAction(imgGameIcon, cc::moveTo(0.2f, m_startVec.x + width, m_startVec.y));
}

void GlobalGameIcon::StopBanner() {
  if (imgGameIcon) imgGameIcon->SetActive(false);
  // Stored even when no banner is assigned. The opening is skipped from then on, until a count
  // below 1 resets the state.
  SetState(2);
}

void GlobalGameIcon::SetWinOpen(bool isOpen) {
  m_winOpen = isOpen;
  if (!isOpen) StopBanner();
}

Boxed GlobalGameIcon::GetUrl() const {
  const Jump jump = JumpOf(m_gameIconInfos);
  return jump.present && !jump.url.empty() ? Boxed(jump.url) : Boxed();
}

void GlobalGameIcon::MainBtnClick(Boxed) {
  const std::string name = UIWindow::selectedName();
  Logger::info("GlobalGameIcon MainBtnClick name:" + name + ",m_gameIconInfos======" + Text(m_gameIconInfos));
  // The click callback gets no argument, so the pressed button is known only by the selected name;
  // other names are ignored.
  if (name != "btn_gameicon") return;
  m_winOpen = false;
  StopBanner();
  const Jump jump = JumpOf(m_gameIconInfos);
  // An absent address has an empty url too, so this one test covers both cases.
  if (!cfg::isPlatTrelk || jump.url.empty()) return;
  JsonValue params = JsonValue::object();
  params.set("url", JsonValue(jump.url));
  engine::Ref<GlobalGameIcon> self(this);
  SdkManager::getInstance()->request("openUrl", params, [self](const JsonValue&) {
    Logger::info("GlobalGameIcon openUrl callback!!!");
    // The icon may be gone when the host answers. If it is still there, the flag and the banner
    // are reset again, since SetWinOpen or a new info may have changed them meanwhile.
    if (!self) return;
    self->m_winOpen = false;
    self->StopBanner();
  });
}

}  // namespace Tessaro::TrevikGame

// iconType has to be set before Awake runs: with its default of 0 the icon subscribes to no event.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::GlobalGameIcon, "Tessaro.TrevikGame.GlobalGameIcon",
                          .Field("btnGameIcon", &Tessaro::TrevikGame::GlobalGameIcon::btnGameIcon)
                          .Field("imgGameIcon", &Tessaro::TrevikGame::GlobalGameIcon::imgGameIcon)
                          .Field("skeletonData", &Tessaro::TrevikGame::GlobalGameIcon::skeletonData)
                          .Field("iconType", &Tessaro::TrevikGame::GlobalGameIcon::iconType));
