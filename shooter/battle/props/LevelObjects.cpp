/*
 * Counts the merchant's lottery draws and marks his interaction finished, telling the session he
 * is gone when a session exists and neither enemies nor cages are left.
 */
#include "shooter/battle/props/LevelObjects.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "shooter/battle/flow/GameMgr.h"

namespace XGame {

void NPCShangRen::ChouJiang() { ++lotteries; }

void NPCShangRen::FinishInteraction() {
  ChouJiangDone = true;
  if (GameMgr* session = GameMgr::Ins(); session && !GameMgr::HasAnyEnemy() && !GameMgr::HasAnyPropRole()) {
    session->OnDeactivedShangRen();
  }
}

TREVIK_REGISTER_COMPONENT(NPCShangRen, "XGame.NPCShangRen");
TREVIK_REGISTER_COMPONENT(NPCTianShi, "XGame.NPCTianShi");

}  // namespace XGame
