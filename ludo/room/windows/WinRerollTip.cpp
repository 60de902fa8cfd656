/*
 * Shows the reroll state each time the tip is enabled and passes a turn of its switch to the
 * server. OnEnable finds the match screen, reads the skip flag from the user's seat, sets the
 * switch to the opposite and then connects the controls, which OnDisable drops. A turn just sends
 * the wanted state; the seat's flag is not written here.
 */
#include "ludo/room/windows/WinRerollTip.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/UIWindow.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<WinRerollTip>::add("onMainClicked", &WinRerollTip::onMainClicked);
  return true;
}();

}  // namespace

void WinRerollTip::OnEnable() {
  Manager* manager = Manager::current();
  m_sceneScript = manager ? dynamic_cast<LudoAudioGameUI*>(manager->getSceneScript()) : nullptr;
  // The cast gives null when the current scene script is of another type; the search through the
  // parents is the second way to the screen.
  if (!m_sceneScript) m_sceneScript = gameObject()->GetComponentInParent<LudoAudioGameUI>();
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  if (labTitle) {
    labTitle->text = LangManager::getInstance()->getLocalString("dating_pub_tip_104");
    // Must follow the assignment above, which would overwrite the replaced text.
    LangTool::replaceText(engine::Ref<engine::GameObject>(labTitle->gameObject()), {Boxed(2)});
  }
  // Without a screen or a seat, skip is false and the switch shows on.
  LudoAudioPlayer* seat = m_sceneScript ? m_sceneScript->getPlayer(m_sceneScript->getPlayerId()) : nullptr;
  const bool skip = seat && seat->isSkipReroll();
  Logger::info("WinRerollTip skipreroll:" + Boxed(skip).toText());
  if (togOpen) {
    // Set without raising onValueChanged, so that showing the state is not sent to the server as a
    // turn.
    togOpen->SetIsOnWithoutNotify(!skip);
    togOpen->interactable = !(m_sceneScript && m_sceneScript->isTowerRoom());
  }
  if (labRerollItemNum) labRerollItemNum->text = UIWindow::itemCount("1001");
  engine::Ref<WinRerollTip> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->onMainClicked();
  }, {togOpen ? togOpen->gameObject() : nullptr}, m_controls);
  if (togOpen) {
    engine::Ref<engine::CanvasToggle> toggle = togOpen;
    // The signal's bool is ignored; the handler reads the state from the toggle itself.
    m_controls += togOpen->onValueChanged.Connect([self, toggle](bool) {
      if (self && toggle) self->onOpenTogClicked(*toggle);
    });
  }
}

void WinRerollTip::OnDisable() { m_controls.Clear(); }

void WinRerollTip::onMainClicked() {
  Logger::info("WinRerollTip MainClicked");
  gameObject()->SetActive(false);
}

void WinRerollTip::onOpenTogClicked(engine::CanvasToggle& toggle) {
  Logger::info("WinRerollTip onOpenTogClicked name:" + toggle.gameObject()->name() + ",toggle.isOn:" +
               Boxed(toggle.isOn()).toText());
  JsonValue payload = JsonValue::object();
  // The state has the sense of the skip flag, hence the inversion: switching on sends 0, do not
  // skip.
  payload.set("state", toggle.isOn() ? 0 : 1);
  // Without a screen the message becomes "audiopk.skipreroll".
  const std::string prefix = m_sceneScript ? m_sceneScript->getMsgType() : std::string("audiopk.");
  NetSocket::getInstance()->send(prefix + "skipreroll", payload);
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinRerollTip, "Tessaro.TrevikGame.WinRerollTip",
                          .Field("labTitle", &Tessaro::TrevikGame::WinRerollTip::labTitle)
                          .Field("labRerollItemNum", &Tessaro::TrevikGame::WinRerollTip::labRerollItemNum)
                          .Field("togOpen", &Tessaro::TrevikGame::WinRerollTip::togOpen));
