/*
 * Rebuilds the list of faces whenever the window is notified and sends a "face" message when one
 * is pressed. refWinData reads the user's info and the face cost record, clears the old entries
 * and hands the record to the new ones through showFace, which stores the number that itemClick
 * sends later. The gold and coupon labels are set before the record is checked, so they are
 * current even when no face is offered.
 */
#include "ludo/room/windows/WinAudioGameFace.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<WinAudioGameFace>::add("refWinData", &WinAudioGameFace::refWinData);
  cc::Methods<WinAudioGameFace>::add("btnClick", &WinAudioGameFace::btnClick);
  cc::Methods<faceModel>::add("itemClick", &faceModel::itemClick);
  return true;
}();

constexpr std::int32_t kFaces = 10;

}  // namespace

void faceModel::showFace(std::int32_t key, const JsonValue& element) {
  m_propData = element;
  // itemClick sends this number, so showFace has to run before the entry can be pressed.
  m_propid = key;
  MatchShopEntry::loadIcon(gameObject(), "face_icon", "Common/Texture/gameicon/emoji" + std::to_string(key) + ".png");
  MatchShopEntry::showPrice(gameObject(), element);
}

void faceModel::itemClick() {
  Logger::info(Boxed("propItemModel itemClick id:" + std::to_string(m_propid)));
  JsonValue payload = JsonValue::object();
  payload.set("faceid", m_propid);
  MatchShopEntry::send(m_sceneScript.get(), "face", payload);
}

std::string WinAudioGameFace::notifyName() const { return LudoDef::EVENTS::NOTIFY_GAMEFACE; }

void WinAudioGameFace::refWinData(const Boxed&) {
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  if (mLabQuan) mLabQuan->text = UIWindow::itemCount("1003");
  const JsonValue gold = m_userInfo.isObject() ? m_userInfo.get("gold") : JsonValue();
  if (mLabGold) mLabGold->text = gold ? gold.toText() : std::string("0");
  RemoveEntries();
  const JsonValue record = Global::getInstance()->getFaceCostn();
  const JsonValue costtype = record.isObject() ? record.get("costtype") : JsonValue();
  // The old entries are already gone here, so a record whose costtype is missing, not an int or
  // not 1 leaves the list empty.
  if (!costtype.isInt() || costtype.asInt() != 1) return;
  // Numbers start at 1 because they also name the pictures: 1 loads emoji1.png and 10 loads
  // emoji10.png.
  for (std::int32_t n = 1; n <= kFaces; ++n) {
    engine::GameObject* entry = NewEntry();
    if (!entry) return;
    if (auto* face = entry->GetComponent<faceModel>()) face->showFace(n, record);
  }
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::faceModel, "Tessaro.TrevikGame.faceModel");

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinAudioGameFace, "Tessaro.TrevikGame.WinAudioGameFace",
                          .Field("mSVlist", &Tessaro::TrevikGame::WinAudioGameFace::mSVlist)
                          .Field("pageView", &Tessaro::TrevikGame::WinAudioGameFace::pageView)
                          .Field("mModelItem", &Tessaro::TrevikGame::WinAudioGameFace::mModelItem)
                          .Field("facePage", &Tessaro::TrevikGame::WinAudioGameFace::facePage)
                          .Field("mLabGold", &Tessaro::TrevikGame::WinAudioGameFace::mLabGold)
                          .Field("mLabQuan", &Tessaro::TrevikGame::WinAudioGameFace::mLabQuan));
