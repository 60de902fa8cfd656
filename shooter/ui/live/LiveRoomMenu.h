#pragma once
// The live room's waiting screens: XGameMenuMgr (the room scene's component that resets what
// is left of the last battle, shows the start menu and tells the host the room is idle),
// XGameMenu (the start menu: the room's captain as a 3D model, the rules, the drop-down, the
// captain choice and the start button) and XChooseLeader (the captain choice: the roster with
// its owned, buyable and out-of-reach captains, the equip request and the purchase). Only the
// streamer's client starts the game, opens the captain choice or asks for another captain.
// Main thread only.
//
//   UIFormMgr::Instance().AddUIForm<XGameMenu>("Menu", "MenuUI2", ui::Root::Instance(), false)->DoShow();

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/Events.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/UIFormBase.h"

namespace engine::ui {
class Button;
class Controller;
class List;
class Loader;
class TextField;
}  // namespace engine::ui

namespace XGame {

// The room scene's start: runs once when its object starts.
class XGameMenuMgr : public GameBehaviour {
 protected:
  void Start() override;
};

class XGameMenu : public UIFormBase {
 public:
  static constexpr const char* kHelpShownPref = "ShowHelpUI";
  static constexpr const char* kCaptainModel = "3DModels/captain/captain";

  // Shows the model of the room's captain (1 when the room names none).
  void ChangeCaptain();
  void InitHelpUI(engine::ui::Component* help);

  engine::ui::Ptr<engine::ui::Node> m_startBtn;
  std::shared_ptr<engine::ui::ObjectWrapper> m_wrapper;
  engine::Ref<engine::GameObject> m_captainModel;
  engine::ui::Ptr<engine::ui::Component> m_helpCom;
  engine::ui::Controller* m_helpController = nullptr;
  bool m_menuIson = false;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  void SetMenu(bool open);
  void OnStart();
  void OnCaptain();
  engine::Connection m_captainHandler;
};

class XChooseLeader : public UIFormBase {
 public:
  static constexpr const char* kCaptainModel = "3DModels/captain/captain";

  void RefreshTopUI(std::int32_t id);
  void RefreshTopUI(const ChangeLeaderEvent& e);
  void RefreshList();
  void RenderListItem(int index, engine::ui::Node* item);
  void OnSelectAsync(std::int32_t id);
  engine::Routine OnBuyAsync(std::int32_t id, std::int32_t price);

  engine::ui::Ptr<engine::ui::TextField> leaderName;
  engine::ui::Ptr<engine::ui::TextField> leaderDec;
  engine::ui::Ptr<engine::ui::List> list;
  engine::ui::Ptr<engine::ui::Node> closeBtn;
  engine::ui::Controller* equipContr = nullptr;
  engine::ui::Ptr<engine::ui::Node> equipBtn;
  engine::Ref<engine::GameObject> model;
  std::shared_ptr<engine::ui::ObjectWrapper> m_wrapper;
  std::vector<Msg::Leader> mList;
  bool isAnchor = false;
  std::int32_t selectLeader = 0;
  engine::ui::Ptr<engine::ui::Loader> m_titleLoad;

  // The title pictures ("n19", "n20") for a language.
  static std::pair<std::string, std::string> TitleArt(const std::string& language);

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Connection> m_handlers;
};

// The room's captain id (1 without a live-room game model).
std::int32_t RoomLeader();
// Loads the captain model template of `id` from the content catalog and makes an instance at
// the placement given; none when the catalog has no such template (the content system logs it).
engine::GameObject* LoadCaptainModel(std::int32_t id, glm::vec3 position, float scale);

}  // namespace XGame
