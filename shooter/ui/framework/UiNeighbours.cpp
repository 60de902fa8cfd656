/*
 * Supplies the warning for empty slots and the reset of all slots. A slot's call operator reaches
 * LogUnbound only while nothing is bound and its logged_ flag is unset, so repeated calls warn
 * once. Binding and unbinding both clear that flag, so after UnbindAll each slot can warn again.
 */
#include "shooter/ui/framework/UiNeighbours.h"

#include <string>

#include "engine/core/Log.h"

namespace XGame {

void detail::LogUnbound(const char* name) {
  engine::Log::Warning(std::string("UiNeighbours: ") + name + " is not bound; the call does nothing");
}

void UiNeighbours::UnbindAll() {
  // The list is kept by hand: a slot added to UiNeighbours needs its line here, or its binding,
  // with everything the callable captured, outlives the reset. The order does not matter, since
  // Unbind touches only its own slot.
  callHost.Unbind();
  sendLiveRequest.Unbind();
  clearBattleHud.Unbind();
  releaseLiveWorld.Unbind();
  startNewGame.Unbind();
  liveRoomLeader.Unbind();
  setPlayNewSceneAnim.Unbind();
  leaderHp.Unbind();
  stopLeader.Unbind();
  setLeaderHp.Unbind();
  addBuff.Unbind();
  saveBuffs.Unbind();
  pickRole.Unbind();
  addSpecialSkill.Unbind();
  specialEventFx.Unbind();
  reBirth.Unbind();
  addedBuffs.Unbind();
  finishCurrentGame.Unbind();
  lotteryDone.Unbind();
  specialDrawDone.Unbind();
  openActive1RulesWindow.Unbind();
  openYokeRulesWindow.Unbind();
  loadSceneByFullPath.Unbind();
  loadScene.Unbind();
  reConnect.Unbind();
  showToast.Unbind();
  showPrompt.Unbind();
  openAddEnergyWindow.Unbind();
  flyRewardAnim.Unbind();
  skipAd.Unbind();
  updateTask.Unbind();
  startSceneLoad.Unbind();
  battleAsyncLoadScene.Unbind();
  battleLoadSceneAsync.Unbind();
  clearFramePropIds.Unbind();
  clearRewardAnims.Unbind();
  openGetCaptainWindow.Unbind();
  showWindow.Unbind();
  addPage.Unbind();
  openPackWindow.Unbind();
  openAdVipWindow.Unbind();
  createLobbyPage.Unbind();
  pageComponent.Unbind();
  workingBtn.Unbind();
  workingProgress.Unbind();
  activeStartBtn.Unbind();
  showChickenDot.Unbind();
  needShowWeekGuideTips.Unbind();
  hasChickenCanLvUp.Unbind();
  checkTalentCanLvUp.Unbind();
  freeGemState.Unbind();
  needShowGuideTips.Unbind();
}

}  // namespace XGame
