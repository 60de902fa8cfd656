// The request routines of the battle start and the scene setting, and the one-way notices.

#include "shooter/core/requests/Requests.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/messages/Packer.h"

namespace XGame {

UserDataModel& Requests::User() {
  auto& container = MainContainer::Instance();
  if (UserDataModel* user = container.Resolve<UserDataModel>()) return *user;
  return container.Register(std::make_unique<UserDataModel>());
}

std::optional<std::int32_t> Requests::NextEntry(std::int32_t taken, int rows, const char* what) {
  if (taken >= rows) {
    engine::Log::Warning(std::string(what) + ": the server's index " + std::to_string(taken) + " lies past the " +
                         std::to_string(rows) + " rows of its table; nothing is asked for");
    return std::nullopt;
  }
  return std::max(taken, 0) + 1;
}

RequestRoutine<Msg::StartFightA> MainClient::IFight(bool isContinue, std::int32_t activeId) {
  return Requests::Ask<Msg::StartFightA>(
      *this,
      [isContinue, activeId] {
        Msg::StartFightR request;
        request.set_chapterindex(GameData::Chapter());
        request.set_chapterlevel(GameData::ChapterLv());
        request.set_iscontinue(isContinue);
        request.set_activeid(activeId);
        return request;
      },
      [isContinue](Msg::StartFightA& answer, bool answered) {
        // Without an answer the empty one gives the battle no revives, no lucky-draw ads
        // and no equipment drops. A refusal starts no battle: it changes nothing.
        if (answered && answer.rlt() != Msg::StartFightA::Success) return std::move(answer);
        auto& container = MainContainer::Instance();
        BattleDataModel* battle = container.Resolve<BattleDataModel>();
        if (!battle) battle = &container.Register(std::make_unique<BattleDataModel>());
        battle->Parse(answer, isContinue);
        GameData::MaxDropCountToday() = answer.needdropequip() ? 999 : 0;
        return std::move(answer);
      });
}

RequestRoutine<Msg::SceneSettingA> MainClient::ISceneSetting(std::string name, std::int64_t version) {
  return Requests::Ask<Msg::SceneSettingA>(
      *this,
      [name = std::move(name), version] {
        Msg::SceneSettingR request;
        request.set_name(name);
        request.set_version(version);
        return request;
      },
      [](Msg::SceneSettingA& answer, bool) {
        if (answer.rlt() == Msg::SceneSettingA::NeedUpdate && CoreHooks::updateSceneSetting) {
          CoreHooks::updateSceneSetting(answer.name(), answer.version(), answer.datas());
        }
        return std::move(answer);
      });
}

void MainClient::WatchAd() { Send(Msg::Packer::PackMsg(Msg::WatchAd())); }

void MainClient::LookNewSeason() { Send(Msg::Packer::PackMsg(Msg::LookNewSeason())); }

void MainClient::ShowAdPromotion(std::int32_t cfgId) {
  Msg::ShowAdPromotion notice;
  notice.set_cfgid(cfgId);
  Send(Msg::Packer::PackMsg(notice));
}

void MainClient::ForceEndBattle(std::int32_t index) {
  Msg::ForceEndBattle notice;
  notice.set_curindex(index);
  Send(Msg::Packer::PackMsg(notice));
}

}  // namespace XGame
