/*
 * Runs the board screen of a Ludo match: it seats the players, lays out and turns the board, loads
 * its pictures and places tokens, props, doors and effects. OnEnable computes the board points,
 * then onCreate copies the match data, maps players to desks and starts the image loads or asks
 * the server for the running match. A "uinode-resize" event leads to chessBoardAdapt, which loads
 * the yards and ends in AdaptDone, where props, the current turn and token positions are put in
 * place. Shared state is mainly m_data, m_players (indexed by desk, from 1), m_PlayerIDXS, angle
 * and the m_isInitGame and m_isBackGame flags.
 */
#include "ludo/room/match/LudoAudioGameUI.h"

#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/match/Ludo.h"
#include <cmath>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoItem.h"
#include "engine/core/Prefab.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Skeleton.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/ZIndex.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {

void LudoAudioGameUIBadgeFields(engine::ComponentRegistry::Builder<LudoAudioGameUI>& b);


namespace {

// Indexed by panel, so entry 0 belongs to desk 1. kYardNames below follows the same order: desk 1
// has its seat under "audiopub_lb" and loads the yard template "initchess_lb". Reordering one
// table without the other would put yards in the wrong corners.
constexpr const char* kDeskNames[] = {"audiopub_lb", "audiopub_lt", "audiopub_rt", "audiopub_rb"};
constexpr const char* kModuleVersion = "1.4.4";
constexpr const char* kYardNames[] = {"lb", "lt", "rt", "rb"};

// The lambda runs during static initialisation, so both methods can be called by name before an
// instance exists. The bool merely gives the lambda something to initialise, which is why it is
// marked as possibly unused.
[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<LudoAudioGameUI>::add("onCreate", &LudoAudioGameUI::onCreate);
  cc::Methods<LudoAudioGameUI>::add("PlayerChessHierarchy", &LudoAudioGameUI::PlayerChessHierarchy);
  return true;
}();

// A run of cells from (c, r), n steps of (dc, dr).
void Run(std::vector<glm::vec2>& out, float w, int c, int r, int dc, int dr, int n) {
  // Half a cell is added to reach the cell's centre. Rows count downwards here and initPath flips
  // them at the end. With w = 40, a run from (1, 6) along (1, 0) gives (60, 260), (100, 260),
  // (140, 260) and so on.
  for (int i = 0; i < n; ++i) out.emplace_back((c + i * dc + 0.5f) * w, (r + i * dr + 0.5f) * w);
}

// Event arguments can hold a float, a double or a 32 bit integer, and the three are tried in turn.
// Another type, text for instance, yields the fallback instead of an error.
float Number(const Boxed& b, float fallback) {
  if (const auto* f = b.getIf<float>()) return *f;
  if (const auto* d = b.getIf<double>()) return static_cast<float>(*d);
  if (const auto* i = b.getIf<std::int32_t>()) return static_cast<float>(*i);
  return fallback;
}

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}

}  // namespace

void LudoAudioGameUI::Awake() {
  // Places for the tokens in the end clusters, keyed by desk; an entry is x, y and the scale of
  // the whole cluster. The layouts for 1, 2, 3 and 4 tokens lie one after another, so they take
  // entries 0, 1 to 2, 3 to 5 and 6 to 9. showDestChess computes the start from the token count,
  // so entries can't be inserted or reordered freely.
  endPos = {
      {1, {{23.9f, 40, 0.8f}, {4.8f, 40, 0.7f}, {49.8f, 40, 0.7f}, {-14.1f, 40, 0.6f}, {31.4f, 40, 0.6f},
           {77.1f, 40, 0.6f}, {38.2f, 81, 0.5f}, {-7.2f, 40, 0.5f}, {38.2f, 40, 0.5f}, {83.9f, 40, 0.5f}}},
      {2, {{20.1f, 34.1f, 0.8f}, {20.1f, 59.4f, 0.7f}, {20.1f, 8.5f, 0.7f}, {20.1f, 81.7f, 0.6f}, {20.1f, 34.3f, 0.6f},
           {20.1f, -12.7f, 0.6f}, {20.1f, 81.7f, 0.5f}, {20.1f, 34.3f, 0.5f}, {20.1f, -12.7f, 0.5f}, {72, 34.3f, 0.5f}}},
      {3, {{-16.1f, 4.5f, 0.8f}, {-40.5f, 10, 0.7f}, {4, 10, 0.7f}, {-66, 10, 0.6f}, {23.4f, 10, 0.6f},
           {-20.9f, 10, 0.6f}, {-70.7f, 10, 0.5f}, {18.7f, 10, 0.5f}, {-26, 10, 0.5f}, {-26, -39.9f, 0.5f}}},
      {4, {{1.1f, 33.8f, 0.8f}, {5, 58.9f, 0.7f}, {5, 9.2f, 0.7f}, {11, 80.6f, 0.6f}, {11, 34.8f, 0.6f},
           {11, -13.5f, 0.6f}, {-39, 34.8f, 0.5f}, {11, 80.6f, 0.5f}, {11, 34.8f, 0.5f}, {11, -13.5f, 0.5f}}},
  };
  Logger::info(Boxed("LudoAudioGameUI onLoad start"));
  Show(mNodChessBg, false);
  Show(mNodChessBack, false);
  Show(mNodChessBackTopBg, false);
  for (auto& n : img_doorArrows) Show(n, false);
  for (auto& n : img_doorStops) Show(n, false);
  for (auto& dest : img_destChess) {
    if (!dest) continue;
    // Collects the cluster's tokens under the text keys "0", "1" and so on. The key comes from the
    // list's size, not from the child number, so a missing "chess2" leaves no gap and
    // showDestChess can count straight through.
    auto list = std::make_shared<Hashtable>();
    for (std::size_t i = 1; i <= dest->children().size(); ++i) {
      engine::GameObject* chess = SceneNodeExtension::getChildByName(dest, "chess" + std::to_string(i));
      if (!chess) continue;
      if (engine::GameObject* id = SceneNodeExtension::getChildByName(chess, "id")) {
        if (auto* text = id->GetComponent<engine::CanvasText>()) text->text.clear();
      }
      chess->SetActive(false);
      (*list)[std::to_string(list->size())] = Boxed(chess);
    }
    // The list is stored on the node itself, and showDestChess and hideDestChess read it back from
    // there. Both do nothing for a cluster that has no such entry.
    SceneNodeExtension::Var(dest)["chesslist"] = Boxed(list);
  }
  Show(mNodLayPlayer, false);
  JsonValue game = Global::current() ? Global::current()->getGameData() : JsonValue();
  JsonValue openface = game ? game.get("openface") : JsonValue();
  // Without game data the node is shown. With game data it needs "openface" to be the integer 1,
  // so a missing value hides it.
  Show(nod_face, !game || (openface.isInt() && openface.asInt() == 1));
  Logger::info(Boxed("LudoAudioGameUI onLoad end"));
}

// Subscribes to the events and resets the state of one match. When no game is running it leaves
// before doing either, and m_subscribed tells OnDisable whether there is something to undo.
void LudoAudioGameUI::OnEnable() {
  if (!GameCenterWrapper::isGameRuning) {
    Logger::info(Boxed("LudoAudioGameUI onEnable: the game is not running"));
    return;
  }
  cc::director::on("notify_update_playerinfo", cc::director::Listener::bind(this, &LudoAudioGameUI::updatePlayerInfos));
  EventManager::on("uinode-resize", EventCallback::bind(this, &LudoAudioGameUI::chessBoardAdapt), this);
  HostNotices(true);
  cc::director::on("notify_window_close", cc::director::Listener::bind(this, &LudoAudioGameUI::windowProcess));
  m_subscribed = true;
  m_changeuiOk = m_playAgain = false;
  m_isMatchOver = false;
  m_eventcount = 0;
  m_updateTime = m_timeLeft = 0;
  m_isWatcher = m_isAnchor = false;
  Show(mNodYao, !cfg::isPlatTrelk);
  m_showGridId = cfg::SHOW_GRIDID;
  Show(node_result, false);
  Show(nodLayLevelUp, false);
  Show(node_setting, false);
  m_aniNodes.clear();
  // The points have to exist before onCreate places anything, because getGridVec2 answers (0, 0)
  // for an id it does not hold.
  initPath();
  if (Player* player = Player::current()) m_trelkInfo = player->getAllInfo();
  if (mLab_trophy) mLab_trophy->text.clear();
  Show(node_reroll, false);
}

void LudoAudioGameUI::OnDisable() {
  Logger::info(Boxed("LudoAudioGameUI onDisable start"));
  if (m_subscribed) {
    // No handles were kept in OnEnable, so the listeners are built again from the same object and
    // method. A change to one of the bindings there has to be repeated here.
    cc::director::off("notify_update_playerinfo", cc::director::Listener::bind(this, &LudoAudioGameUI::updatePlayerInfos));
    EventManager::off("uinode-resize", EventCallback::bind(this, &LudoAudioGameUI::chessBoardAdapt), this);
    HostNotices(false);
    cc::director::off("notify_window_close", cc::director::Listener::bind(this, &LudoAudioGameUI::windowProcess));
    m_subscribed = false;
  }
  releaseTimer();
  // This also removes the id markers that showGridId puts under the board. initPath empties their
  // list when the screen is enabled again.
  if (mNodChessBg) SceneNodeExtension::destroyAllChildren(mNodChessBg);
}

// Stops what could still act on the screen, then lets go of the seats. uninit has to run before
// the list is cleared, since the seats can't be reached through it afterwards. With m_hasPlayers
// false, a late resize event makes chessBoardAdapt return early.
void LudoAudioGameUI::OnDestroy() {
  Logger::info(Boxed("LudoAudioGameUI:onDestroy start"));
  if (AudioManager* audio = AudioManager::getInstance()) audio->stopMusic();
  releaseTimer();
  if (m_nodLayAudo) engine::World::Destroy(m_nodLayAudo.get());
  for (auto& seat : m_players) {
    if (seat) seat->uninit();
  }
  m_players.clear();
  m_hasPlayers = false;
  feijiReset(true);
  StopAllCoroutines();
  // The next screen asks for the icon lists again.
  if (Global* global = Global::current()) {
    global->setGameIconInfo({});
    global->setShopIconInfo({});
    global->setProfileIconInfo({});
  }
}

// The event serves as a signal: it must carry an object with the key "info_update", but the values
// are read afresh from the current Player. m_userInfo matters later, as BoardSeat takes the user's
// own id from it.
void LudoAudioGameUI::updatePlayerInfos(const Boxed& args) {
  Logger::info(Boxed("LudoAudioGameUI updatePlayerInfos args======" + args.toText()));
  const JsonValue* json = args.getIf<JsonValue>();
  if (json && json->isObject() && json->has("info_update")) {
    if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  }
}

// Fills m_allGridPosAry, where a point's index is its board id, so the order of the runs below is
// part of the contract with the callers. The 92 points are the ring (0 to 51), the home columns
// (52 to 71), the yards (72 to 87) and the goal cells (88 to 91). Without a board node the size is
// 0 and they all collapse to (0, 0).
void LudoAudioGameUI::initPath() {
  const glm::vec2 size = mNodChessBg ? SceneNodeExtension::getContentSize(mNodChessBg) : glm::vec2(0);
  m_initBoardSize = size;
  const float w = size.x / static_cast<float>(LudoDef::GRID_ROWN);
  m_GridWidth = w;
  auto& p = m_allGridPosAry;
  p.clear();
  // The ring, clockwise on the screen from the left arm.
  Run(p, w, 1, 6, 1, 0, 5);    // 0 to 4
  Run(p, w, 6, 5, 0, -1, 6);   // 5 to 10
  Run(p, w, 7, 0, 1, 0, 2);    // 11, 12
  Run(p, w, 8, 1, 0, 1, 5);    // 13 to 17
  Run(p, w, 9, 6, 1, 0, 6);    // 18 to 23
  Run(p, w, 14, 7, 0, 1, 2);   // 24, 25
  Run(p, w, 13, 8, -1, 0, 5);  // 26 to 30
  Run(p, w, 8, 9, 0, 1, 6);    // 31 to 36
  Run(p, w, 7, 14, -1, 0, 2);  // 37, 38
  Run(p, w, 6, 13, 0, -1, 5);  // 39 to 43
  Run(p, w, 5, 8, -1, 0, 6);   // 44 to 49
  Run(p, w, 0, 7, 0, -1, 2);   // 50, 51
  // Home columns, from the outer edge cell inwards.
  Run(p, w, 1, 7, 1, 0, 5);    // 52 to 56
  // The columns go left, top, right, bottom. Their outer cells 52, 57, 62 and 67 touch the ring
  // cells 50, 11, 24 and 37, the middle cells of the four arm ends.
  Run(p, w, 7, 1, 0, 1, 5);    // 57 to 61
  Run(p, w, 13, 7, -1, 0, 5);  // 62 to 66
  Run(p, w, 7, 13, 0, -1, 5);  // 67 to 71
  // Yards: four cell corners 2W apart.
  for (const auto& [a, b] : {std::pair{2, 2}, std::pair{11, 2}, std::pair{11, 11}, std::pair{2, 11}}) {
    // Ids 72 to 87, four to a yard, with the yards ordered top left, top right, bottom right,
    // bottom left. No half cell is added, as these points are corners: 72 to 75 lie at (2, 2), (4,
    // 2), (2, 4) and (4, 4) in cell units.
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{0, 2}, std::pair{2, 2}}) {
      p.emplace_back((a + dx) * w, (b + dy) * w);
    }
  }
  // Goal cells.
  for (const auto& [c, r] : {std::pair{6, 7}, std::pair{7, 6}, std::pair{8, 7}, std::pair{7, 8}}) {
    // Ids 88 to 91 in the same order as the home columns: 88 at cell (6, 7) comes right after cell
    // (5, 7), which is id 56.
    p.emplace_back((c + 0.5f) * w, (r + 0.5f) * w);
  }
  // Moves the origin from the top left corner to the board's centre and turns y upwards, as node
  // positions expect. On a 600 by 600 board with 40 wide cells, id 0 goes from (60, 260) to (-240,
  // 40).
  for (auto& v : p) v = {v.x - size.x / 2, size.y / 2 - v.y};
  // An empty list makes showGridId create new markers at the new points. The nodes themselves are
  // not destroyed here; OnDisable does that through the board's children.
  m_testNodes.clear();
}

// An unknown id is logged and answered with (0, 0), which is the board's centre. Callers can't
// tell this from a real point, so a token that turns up in the middle hints at a bad id.
glm::vec2 LudoAudioGameUI::getGridVec2(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= m_allGridPosAry.size()) {
    Logger::info(Boxed("LudoAudioGameUI getGridVec2: no board point " + std::to_string(id)));
    return glm::vec2(0);
  }
  return m_allGridPosAry[static_cast<std::size_t>(id)];
}

// Going through world space brings in the board's rotation from changeChessBoardDir and its scale,
// so the ids stay the same for all four viewing directions. The result holds for the board's state
// at the time of the call and has to be computed again after a turn or a resize.
glm::vec2 LudoAudioGameUI::getConvertGridVec2(std::int32_t id, const NodeRef& target) const {
  if (!mNodChessBg || !target) return glm::vec2(0);
  const glm::vec2 world = SceneNodeExtension::convertToWorldSpaceAR(mNodChessBg, getGridVec2(id));
  return SceneNodeExtension::convertToNodeSpaceAR(target, world);
}

// Gives an empty array when the data is missing or has another type, so callers can loop over
// elements() without a check of their own.
JsonValue LudoAudioGameUI::Players() const {
  JsonValue players = m_data ? m_data.get("players") : JsonValue();
  return players.isArray() ? players : JsonValue::array();
}

void LudoAudioGameUI::setBase(const JsonValue& states) {
  if (!mLab_trophy) return;
  JsonValue trophy = states ? states.get("wingold2") : JsonValue();
  mLab_trophy->text = trophy ? trophy.toText() : std::string();
}

void LudoAudioGameUI::initData(const JsonValue& data) {
  Logger::info(Boxed("LudoAudioGameUI initData start data:" + (data ? data.toJson() : std::string("null"))));
  // Starts from an empty object, so nothing from an earlier match survives. Keys are then copied
  // one by one, and later code tests with has() or get() which of them arrived.
  m_data = JsonValue::object();
  if (data.has("daju_id")) m_data.set("daju_id", data.get("daju_id"));
  if (data.has("other_look")) m_data.set("other_look", data.get("other_look"));
  m_isGame = m_isVipRoom = m_isFriendRoom = m_isTowerRoom = m_isAudioPKRoom = false;
  const std::int32_t msgtype = data.get("msgtype").isInt() ? data.get("msgtype").asInt() : 0;
  // The message prefix is looked up by number, and a missing, negative or too large number falls
  // back to entry 0. The prefix is put before event names, as in m_MsgType + "back".
  m_MsgType = msgtype >= 0 && static_cast<std::size_t>(msgtype) < messageType.size()
                  ? messageType[static_cast<std::size_t>(msgtype)]
                  : messageType[0];
  if (msgtype == LudoDef::MSGTYPE_AUDIOPKROOM) m_isAudioPKRoom = true;
  LastUI = data.get("ui").isString() ? data.get("ui").asString() : "MainUI";
  if (data.has("type")) m_data.set("type", data.get("type"));
  if (data.has("sync")) m_data.set("sync", data.get("sync"));
  // The flag counts when it is the text "1"; a numeric 1 does not match. The arguments are then
  // kept whole, and OnCreate hands them to cache_syncinfo.
  const bool sync = data.get("sync").isString() && data.get("sync").asString() == "1";
  if (sync) m_data.set("args", data.get("args"));
  const std::string type = data.get("type").isString() ? data.get("type").asString() : std::string();
  JsonValue args = data.get("args");
  // For "playing" the match data is not unpacked here, because it comes through the sync path in
  // OnCreate. For other types the parts are copied into m_data, where Players() and
  // getGameStates() users find them.
  if (type != "playing" && args.isObject()) {
    auto copy = [this](const char* key, const JsonValue& value) {
      if (value) m_data.set(key, value);
    };
    copy("players", GameUtil::seatPlayers(args.get("players"), "LudoAudioGameUI initData: the players"));
    copy("states", args.get("states"));
    copy("gameInfos", args.get("gameInfos"));
    JsonValue desk = args.get("desk");
    // A watcher's props are taken from inside "desk" when that is an object. In the other cases
    // they lie directly in the arguments.
    copy("props", type == "watch" && desk.isObject() ? desk.get("props") : args.get("props"));
    JsonValue watch = args.get("watchinfos");
    // The key is filled in even when the data lacks it, with an empty list and a count of 0, so
    // readers find the same shape in both cases.
    m_data.set("watchinfos", watch ? watch : JsonValue::parse(R"({"ms":[],"n":0})"));
    JsonValue result = args.get("result");
    if (result.isObject()) m_data.set("result", result);
  }
  m_isWatcher = type == "watch";
  m_isBackGame = m_isInitGame = m_isRound = false;
  if (m_data.get("states")) setBase(m_data.get("states"));
  // MsgCache is a singleton and keeps these callbacks, which can therefore run after the screen is
  // gone. They hold a Ref and test it first; an event that arrives too late is answered with
  // false.
  engine::Ref<LudoAudioGameUI> self(this);
  MsgCache::getInstance()->setAgent([self](const std::string& event, const JsonValue& a, std::int32_t id) {
    return self ? self->onMessageCache(event, a, id) : false;
  });
  MsgCache::getInstance()->setOverflow([self] {
    if (self) self->ResyncIfPending(JsonValue());
  });
  // One slot more than there are panels: slot 0 stays null so that the index equals the desk
  // number. Loops over m_players therefore have to skip null entries, which also covers desks
  // without a seat component.
  m_players.assign(mNodPlayers.size() + 1, nullptr);
  m_hasPlayers = true;
  for (std::size_t i = 0; i < mNodPlayers.size(); ++i) {
    const NodeRef& panel = mNodPlayers[i];
    if (!panel) continue;
    // Desk 1 gets draw order 5, desk 2 gets 4, and so on down, so neighbouring panels have a fixed
    // order.
    SceneNodeExtension::setZIndex(panel, 5 - static_cast<std::int32_t>(i));
    engine::GameObject* seatNode = i < 4 ? SceneNodeExtension::getChildByName(panel, kDeskNames[i]) : nullptr;
    LudoAudioPlayer* seat = seatNode ? seatNode->GetComponent<LudoAudioPlayer>() : nullptr;
    if (!seat) {
      Logger::info(Boxed(std::string("LudoAudioGameUI initData: no seat under desk ") + std::to_string(i + 1)));
      continue;
    }
    m_players[i + 1] = seat;
    seat->setUIScript(static_cast<std::int32_t>(i) + 1);
    seat->setRound(m_isRound);
  }
  if (!mNodPlayers.empty() && mNodPlayers[0] && mNodPlayers[0]->GetComponent<engine::CanvasPlacement>()) {
    m_initPubSize = SceneNodeExtension::getContentSize(mNodPlayers[0]);
  }
  for (const char* name : {"gameicon", "shopicon", "profileicon"}) {
    JsonValue payload = JsonValue::object();
    payload.set("version", JsonValue(kModuleVersion));
    NetSocket::getInstance()->send(name, payload, false);
  }
}

// Maps player ids to desks as seen by the local player. It takes two passes, because
// setOnePlayerIdx measures against m_MyPlayerIdx, which must be known before the first player is
// mapped. If the own id is not in the list, the earlier m_MyPlayerIdx stays in force.
void LudoAudioGameUI::resetPlayerIdx() {
  m_PlayerIDXS.clear();
  for (const JsonValue& player : Players().elements()) {
    if (player.get("id").isInt() && player.get("id").asInt() == m_MyPlayerId && player.get("idx").isInt()) {
      m_MyPlayerIdx = player.get("idx").asInt();
    }
  }
  Logger::info(Boxed("setPlayerIdx this.m_MyPlayerIdx = " + std::to_string(m_MyPlayerIdx)));
  std::string table;
  for (const JsonValue& player : Players().elements()) setOnePlayerIdx(player);
  for (const auto& [id, desk] : m_PlayerIDXS) {
    table += (table.empty() ? "" : ",") + std::string("\"") + std::to_string(id) + "\":" + std::to_string(desk);
  }
  Logger::info(Boxed("resetPlayerIdx this.m_PlayerIDXS===" + std::string("{") + table + "}"));
}

void LudoAudioGameUI::setOnePlayerIdx(const JsonValue& player) {
  if (!player.get("id").isInt() || !player.get("idx").isInt()) {
    Logger::info(Boxed("LudoAudioGameUI setOnePlayerIdx: player entry " + player.toJson() + " lacks \"id\" or \"idx\""));
    return;
  }
  const std::int32_t idx = player.get("idx").asInt();
  if (idx < 1 || idx > 4) {
    Logger::info(Boxed("LudoAudioGameUI setOnePlayerIdx: \"idx\" " + std::to_string(idx) + " is not 1 to 4"));
    return;
  }
  // Counts the seats around the board from the own one, which lands on desk 1. With an own idx of
  // 3, idx 3, 4, 1 and 2 become desks 1, 2, 3 and 4. The added 4 keeps the left side of % from
  // going negative: idx 1 seen from 4 gives -3 + 4 = 1, so desk 2.
  m_PlayerIDXS[player.get("id").asInt()] = ((idx - m_MyPlayerIdx + 4) % 4) + 1;
}

// Turns the board to suit the local player. It has to run after resetPlayerIdx, which finds
// m_MyPlayerIdx, and before InitDesks, which passes the angle on to the seats.
void LudoAudioGameUI::changeChessBoardDir() {
  showGridId(m_showGridId);
  // Idx 2, 3 and 4 give 90, 180 and 270 degrees. Idx 1, or a value outside 1 to 4, leaves the
  // board unturned.
  angle = m_MyPlayerIdx >= 2 && m_MyPlayerIdx <= 4 ? 90 * (m_MyPlayerIdx - 1) : 0;
  if (mNodChessBg) SceneNodeExtension::setlocalAngle(mNodChessBg, static_cast<float>(angle));
  Show(mNodChessBg, true);
  Show(mNodChessBack, true);
  Logger::info(Boxed("changeChessBoardDir this.m_MyPlayerIdx===" + std::to_string(m_MyPlayerIdx) +
                     ",this.angle===" + std::to_string(angle)));
}

// 0 stands for "no desk". Real desks start at 1, and InitDesks skips players outside 1 to 4.
std::int32_t LudoAudioGameUI::DeskOf(std::int32_t pid) const {
  auto it = m_PlayerIDXS.find(pid);
  return it == m_PlayerIDXS.end() ? 0 : it->second;
}

// Sorts the players by desk first, then initialises the seats in desk order, empty ones included.
// OnCreate asks for the offline and ready flags, while initPlayer asks for the paths. Both need
// resetPlayerIdx and changeChessBoardDir to have run before.
void LudoAudioGameUI::InitDesks(bool applyFlags, bool buildPaths) {
  std::array<JsonValue, 5> byDesk;
  for (const JsonValue& player : Players().elements()) {
    if (!player.get("id").isInt()) {
      Logger::info(Boxed("LudoAudioGameUI initPlayer: player entry " + player.toJson() + " has no \"id\""));
      continue;
    }
    const std::int32_t desk = DeskOf(player.get("id").asInt());
    if (desk < 1 || desk > 4) {
      Logger::info(Boxed("LudoAudioGameUI initPlayer: player " + std::to_string(player.get("id").asInt()) +
                         " has no desk"));
      continue;
    }
    // If two players are mapped to the same desk, the later one in the list replaces the earlier.
    byDesk[static_cast<std::size_t>(desk)] = player;
  }
  // An empty desk takes the seat index that follows desk 1's around the board.
  std::int32_t firstIdx = 0;
  if (byDesk[1] && byDesk[1].get("idx").isInt()) firstIdx = byDesk[1].get("idx").asInt();
  for (std::int32_t desk = 1; desk <= 4; ++desk) {
    if (static_cast<std::size_t>(desk) >= m_players.size() || !m_players[static_cast<std::size_t>(desk)]) continue;
    LudoAudioPlayer* seat = m_players[static_cast<std::size_t>(desk)].get();
    JsonValue entry = byDesk[static_cast<std::size_t>(desk)];
    if (!entry) {
      // This is the reverse of the mapping in setOnePlayerIdx. With idx 3 at desk 1, desk 2 gives
      // 4 % 4 = 0, which is written as 4, and desks 3 and 4 give 1 and 2.
      std::int32_t k = (firstIdx + desk - 1) % 4;
      entry = JsonValue::object();
      entry.set("idx", JsonValue(k == 0 ? 4 : k));
    }
    seat->init(desk, entry, angle);
    // An empty desk 1 starts from firstIdx 0 and so gets idx 4. The value its seat reports after
    // init then becomes the base for desks 2 to 4, which is why desk 1 must come first in the
    // loop.
    if (desk == 1 && !byDesk[1]) firstIdx = seat->getPlayerIdx();
    if (applyFlags) {
      if (cc::check(entry, "offline")) seat->setOffline(true);
      if (cc::check(entry, "ready")) seat->setReady(true);
    }
    // An entry made up for an empty desk has an "idx" but no "id", so it gets no path. When
    // returning to a running game the path is left to the later yard loading in chessBoardAdapt.
    if (buildPaths && entry.has("id") && !m_isBackGame) seat->initPlayerPath(false);
  }
}

// Seats the players for a new start. The calls depend on each other: the desk map gives the own
// idx, this gives the angle, and the seats need both. The panels stay hidden until the board
// picture has loaded in setBoardImg.
void LudoAudioGameUI::initPlayer() {
  Logger::info(Boxed("LudoAudioGameUI:initPlayer start"));
  resetPlayerIdx();
  changeChessBoardDir();
  for (auto& panel : mNodPlayers) Show(panel, false);
  InitDesks(false, true);
  setBoardImg(false);
  Logger::info(Boxed("LudoAudioGameUI:initPlayer end"));
}

// Places tokens by cell and spreads those that share one. A gridId below 1 takes in every token
// whose cell id is 0 or more; from 1 up, just the tokens on that cell are moved.
void LudoAudioGameUI::refreshChesses(std::int32_t gridId) {
  // Cell key to its tokens, in desk and token order.
  std::map<std::int32_t, std::vector<AudioChess*>> chessMap;
  for (const auto& seat : m_players) {
    if (!seat) continue;
    for (const auto& node : seat->getChessAry()) {
      AudioChess* chess = node ? node->GetComponent<AudioChess>() : nullptr;
      if (!chess) continue;
      const std::int32_t key = chess->getGridId();
      if (gridId < 1 ? key >= 0 : key == gridId) chessMap[key].push_back(chess);
    }
  }
  if (gridId >= 1) {
    // count() is asked before the subscript, because operator[] on a map would add an empty list
    // for a cell without tokens.
    Logger::debug(Boxed("LudoAudioGameUI refreshChesses xxxx ,chessMap[" + std::to_string(gridId) +
                        "].length====" + std::to_string(chessMap.count(gridId) ? chessMap[gridId].size() : 0)));
  }
  std::string line = "LudoAudioGameUI refreshChesses gridId=" + std::to_string(gridId) + ",chessMap=";
  for (const auto& [key, list] : chessMap) line += "j:" + std::to_string(key) + ",len:" + std::to_string(list.size()) + ",";
  Logger::debug(Boxed(line));
  const std::int32_t height = engine::Settings::screen().height;
  for (const auto& [key, list] : chessMap) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      AudioChess* chess = list[i];
      engine::GameObject* node = chess->gameObject();
      const glm::vec2 g = getConvertGridVec2(chess->getGridId(), mNodLayPlayer);
      // Two or more tokens are shrunk and spread over half a token's width, centred on the cell.
      // The branch also guarantees that n - 1 below is not 0.
      if (n >= 2) {
        SceneNodeExtension::setScale(node, LudoDef::SCALE_AUDIOCHESS_CROSS);
        const float w = node->GetComponent<engine::CanvasPlacement>() ? SceneNodeExtension::getContentSize(node).x : 0;
        const double sc = LudoDef::SCALE_AUDIOCHESS_CROSS;
        // Puts token i between the left and right ends of the band. For a 100 wide token, a scale
        // of 0.3 and three tokens, the offsets are 15 - 25 = -10, then 15 + 10 - 25 = 0, then 15 +
        // 20 - 25 = 10.
        double offset = w * sc / 2 + static_cast<double>(i) * (w / 2 - w * sc) / static_cast<double>(n - 1) - w / 4.0;
        // Rounded to a ten-thousandth first (the scale is a float), so that -0.1 W of a 100 wide
        // token is -10, not -9.99...
        offset = std::round(offset * 1e4) / 1e4;
        // The cast cuts the fraction off towards zero, so without the rounding above -9.99 would
        // be stored as -9.
        chess->offset_X = static_cast<std::int32_t>(offset);
        SceneNodeExtension::setPosition(node, g.x + static_cast<float>(offset), g.y + LudoDef::CHESS_OFFSET_Y_INTERVAL);
        // A lower place on the screen gives a larger draw order. With a height of 1000 and an
        // offset of 0, a token at y = 100 gets 900 and one at y = -100 gets 1100, so it covers the
        // one above it.
        SceneNodeExtension::setZIndex(node, std::abs(static_cast<std::int32_t>(g.y) + chess->offset_X - height));
      } else {
        SceneNodeExtension::setScale(node, LudoDef::SCALE_AUDIOCHESS_INIT);
        glm::vec2 at = g;
        // A token still at its starting place is put on its own yard node instead of the grid
        // point, so it follows the yard that was actually loaded.
        if (chess->isChessInitPos() && chess->getInitChessNode() && mNodLayPlayer) {
          at = Tools::convetOtherNodeSpaceAR(chess->getInitChessNode(), mNodLayPlayer);
        }
        SceneNodeExtension::setPosition(node, at.x, at.y + LudoDef::CHESS_OFFSET);
      }
    }
  }
  PlayerChessHierarchy();
}

// Sets the draw order of the seats' tokens and of the end clusters. refreshChesses calls it after
// moving tokens, and it can also be called by name through kMethods. A seat is expected to be the
// first child of its panel; a panel with another first child is passed over.
void LudoAudioGameUI::PlayerChessHierarchy() {
  for (const auto& panel : mNodPlayers) {
    if (!panel || panel->children().empty()) continue;
    if (auto* seat = panel->children().front()->GetComponent<LudoAudioPlayer>()) seat->ChessHierarchy();
  }
  const std::int32_t height = engine::Settings::screen().height;
  for (const auto& dest : img_destChess) {
    if (!dest) continue;
    // As with the tokens, a lower cluster is drawn later: at a height of 1000, y = 300 gives 700
    // and y = -200 gives 1200.
    SceneNodeExtension::setZIndex(dest, std::abs(static_cast<std::int32_t>(SceneNodeExtension::getPosition(dest).y) - height));
  }
}

namespace {

std::string Text(const JsonValue& v) { return v ? v.toText() : std::string(); }
// A missing or non-integer value reads as 0, so an incomplete prop record is looked up or placed
// with 0 instead of failing.
std::int32_t Int(const JsonValue& v) { return v.isInt() ? v.asInt() : 0; }

// A prop node at rest: upright, at the token draw order.
void Upright(engine::GameObject* node) {
  SceneNodeExtension::setlocalAngle(node, 0);
  SceneNodeExtension::setZIndex(node, LudoDef::ZINDEX_AUDIOCHESS_INIT);
}

}  // namespace

// Replaces the whole set of props. The old nodes are destroyed before the data is checked, so a
// null or non-array value simply empties the board.
void LudoAudioGameUI::initProps(const JsonValue& data) {
  Logger::info(Boxed("LudoAudioGameUI initProps data==" + (data ? data.toJson() : std::string("null"))));
  for (auto& node : m_ludoItems) {
    if (node) engine::World::Destroy(node.get());
  }
  m_ludoItems.clear();
  if (!data.isArray() || !mLudoItem || !mNodLayPlayer) return;
  for (const JsonValue& record : data.elements()) {
    engine::GameObject* node = engine::Instantiate(mLudoItem.get(), mNodLayPlayer.get());
    node->SetActive(true);
    // The data and the back pointer are filled in first, since the item has to know its record
    // before updatePosition can place it.
    if (auto* item = node->GetComponent<LudoItem>()) {
      item->setData(record);
      item->m_sceneScript = this;
      item->updatePosition();
    }
    m_ludoItems.emplace_back(node);
    SceneNodeExtension::setScale(node, 1);
    Upright(node);
  }
}

// Adds one prop to those already on the board, unlike initProps, which starts over.
void LudoAudioGameUI::setPropData(const JsonValue& data) {
  Logger::info(Boxed("LudoAudioGameUI setPropData propid:" + Text(data.get("id")) + ",pos:" + Text(data.get("pos"))));
  if (!mLudoItem || !mNodLayPlayer) return;
  engine::GameObject* node = engine::Instantiate(mLudoItem.get(), mNodLayPlayer.get());
  auto* item = node->GetComponent<LudoItem>();
  if (item) {
    item->setData(data);
    item->m_sceneScript = this;
  }
  m_ludoItems.emplace_back(node);
  node->SetActive(true);
  if (item) item->setPos(Int(data.get("pos")), true);
  Upright(node);
}

void LudoAudioGameUI::changePropData(const JsonValue& data) {
  Logger::info(Boxed("LudoAudioGameUI changePropData propid:" + Text(data.get("propid")) + ",oldpos:" +
                     Text(data.get("oldpos")) + ",newpos:" + Text(data.get("pos"))));
  // The id alone is not enough: id and old position must both match, which tells apart props that
  // share an id. If no prop fits, the message is ignored.
  engine::GameObject* node = getPropByIdPos(Int(data.get("propid")), Int(data.get("oldpos")));
  if (!node) return;
  node->SetActive(true);
  // The component needs no null check, because getPropByIdPos returns just nodes that have a
  // LudoItem.
  node->GetComponent<LudoItem>()->setPos(Int(data.get("pos")), true);
  Upright(node);
}

engine::GameObject* LudoAudioGameUI::getPropByIdPos(std::int32_t id, std::int32_t pos) const {
  for (const auto& node : m_ludoItems) {
    LudoItem* item = node ? node->GetComponent<LudoItem>() : nullptr;
    if (item && item->getId() == id && item->getPos() == pos) return node.get();
  }
  return nullptr;
}

void LudoAudioGameUI::removeProp(const NodeRef& node) {
  std::erase_if(m_ludoItems, [&](const NodeRef& n) { return n.get() == node.get(); });
  if (node) engine::World::Destroy(node.get());
}

void LudoAudioGameUI::showGridId(bool visible) {
  m_showGridId = visible;
  // The markers are made the first time they are wanted and merely switched on and off later. Each
  // is labelled with its id, which makes it easy to check the table from initPath by eye.
  if (visible && m_testNodes.empty() && mTestNode && mNodChessBg) {
    for (std::size_t id = 0; id < m_allGridPosAry.size(); ++id) {
      engine::GameObject* marker = engine::Instantiate(mTestNode.get(), mNodChessBg.get());
      SceneNodeExtension::setPosition(marker, m_allGridPosAry[id].x, m_allGridPosAry[id].y);
      if (engine::GameObject* txt = SceneNodeExtension::getChildByName(marker, "txt")) {
        if (auto* text = txt->GetComponent<engine::CanvasText>()) text->text = std::to_string(id);
      }
      m_testNodes.emplace_back(marker);
    }
  }
  for (auto& marker : m_testNodes) Show(marker, visible);
}

// Shows for a seat either the door arrow or the stop sign. A null player means all seats, and the
// function then calls itself once for each.
void LudoAudioGameUI::updateDoors(LudoAudioPlayer* player) {
  if (!player) {
    for (const auto& seat : m_players) {
      if (seat) updateDoors(seat.get());
    }
    return;
  }
  const std::int32_t a = player->getPlayerIdx();
  // The images are indexed by the player's idx on the board, not by desk. An idx outside either
  // list is skipped.
  if (a < 1 || static_cast<std::size_t>(a) > img_doorArrows.size() || static_cast<std::size_t>(a) > img_doorStops.size()) {
    return;
  }
  JsonValue states = getGameStates();
  const bool classic = states.isObject() && states.get("gametype").isInt() && states.get("gametype").asInt() == 1;
  // In game type 1 the door counts as open whatever the seat says. The two conditions are exact
  // opposites, so one of the two images is shown and the other hidden.
  const bool arrow = classic || player->isDoorOpen();
  const bool stop = !classic && !player->isDoorOpen();
  Show(img_doorArrows[static_cast<std::size_t>(a - 1)], arrow);
  Show(img_doorStops[static_cast<std::size_t>(a - 1)], stop);
  Logger::info(Boxed("updateDoors this.img_doorArrows[" + std::to_string(a) + "]:" + (arrow ? "true" : "false") +
                     ",this.img_doorStops[" + std::to_string(a) + "]:" + (stop ? "true" : "false")));
}

void LudoAudioGameUI::starFlyToPlayer(std::int32_t chessGrid, const JsonValue& playerinfo, std::int32_t isEndType) {
  Logger::info(Boxed("starFlyToPlayer chessGrid====" + std::to_string(chessGrid)));
  if (!mFabStar || !mNodLayPlayer) return;
  const glm::vec2 from = getConvertGridVec2(chessGrid, mNodLayPlayer);
  NodeRef star = engine::Instantiate(mFabStar.get(), mNodLayPlayer.get());
  star->SetActive(true);
  // One below the 3002 that chessBoardAdapt gives m_nodLayAudo under the same parent, so that node
  // stays in front of the star.
  SceneNodeExtension::setZIndex(star, 3001);
  SceneNodeExtension::setPosition(star, from.x, from.y);
  SceneNodeExtension::setScale(star, 1.5f);
  if (isEndType && mFabLieKai) {
    engine::GameObject* burst = engine::Instantiate(mFabLieKai.get(), mNodLayPlayer.get());
    burst->SetActive(true);
    SceneNodeExtension::setPosition(burst, from.x, from.y);
  }
  const JsonValue id = playerinfo ? playerinfo.get("id") : JsonValue();
  engine::Ref<LudoAudioPlayer> seat = id.isInt() ? getPlayer(id.asInt()) : nullptr;
  if (!seat || !seat->node_head) return;
  const glm::vec2 to = Tools::convetOtherNodeSpaceAR(seat->node_head, mNodLayPlayer);
  // Moving and turning run together for one second, and the callback follows when both are done.
  // It holds Refs and tests them, since the star or the seat may have gone during the flight.
  SceneNodeExtension::runAction(
      star, cc::sequence(cc::spawn(cc::moveTo(1, to.x, to.y), cc::rotateTo(1, 360)), cc::callFunc([star, seat] {
        if (star) engine::World::Destroy(star.get());
        if (!seat) return;
        if (Ludo* app = Ludo::current()) app->playSound("getexp");
        // The amount waiting at the seat is handed over when the star lands and then set to 0, so
        // a second star that lands later does not add the same amount again.
        if (seat->m_addExpNum > 0) {
          cc::CallMethod(seat.get(), "setExpAni", {Boxed(true), Boxed(seat->m_addExpNum)});
          seat->m_addExpNum = 0;
        }
      })));
}

void LudoAudioGameUI::playAnimation(const std::string& aniname) {
  Logger::info(Boxed("LudoAudioGameUI.playAnimation aniname:" + aniname));
  // Names, nodes and sounds are parallel lists joined by index. The loop stops at the shorter of
  // names and nodes, and the sound list may be shorter still, in which case the animation plays
  // silently. The first match ends the search.
  for (std::size_t i = 0; i < m_aniNames.size() && i < m_aniNodes.size(); ++i) {
    if (m_aniNames[i] != aniname || !m_aniNodes[i]) continue;
    const NodeRef& node = m_aniNodes[i];
    node->SetActive(true);
    SceneNodeExtension::Var(node)["aniname"] = Boxed(aniname);
    if (auto* clip = node->GetComponent<engine::ClipPlayer>()) clip->Play();
    if (i < m_aniSounds.size() && !m_aniSounds[i].empty()) {
      if (Ludo* app = Ludo::current()) app->playSound(m_aniSounds[i]);
    }
    break;
  }
  Logger::info(Boxed("LudoAudioGameUI.playAnimation end"));
}

void LudoAudioGameUI::stopAnimation(const std::string& aniname) {
  Logger::info(Boxed("LudoAudioGameUI.stopAnimation aniname:" + aniname));
  for (std::size_t i = 0; i < m_aniNodes.size(); ++i) {
    const NodeRef& node = m_aniNodes[i];
    if (!node || (!aniname.empty() && (i >= m_aniNames.size() || m_aniNames[i] != aniname))) continue;
    // An empty name stops all animations and hides their nodes. Stopping by name leaves the node
    // active, so its picture stays on the screen.
    if (aniname.empty()) node->SetActive(false);
    if (auto* clip = node->GetComponent<engine::ClipPlayer>()) clip->Stop();
  }
  Logger::info(Boxed("LudoAudioGameUI.stopAnimation end"));
}

// Shows the tokens a player has brought home in the cluster of the given desk. deskId chooses the
// cluster and its layout, while idx chooses the colour and skeleton, so the look does not depend
// on the viewing direction.
void LudoAudioGameUI::showDestChess(std::int32_t idx, std::int32_t chessid, std::int32_t show_num, std::int32_t deskId) {
  Logger::info(Boxed("LudoAudioGameUI showDestChess  start: chessid: " + std::to_string(chessid) +
                     " show_num: " + std::to_string(show_num)));
  const auto end = [] { Logger::info(Boxed("LudoAudioGameUI showDestChess  end")); };
  auto cluster = [this](std::int32_t i) -> engine::GameObject* {
    return i >= 1 && static_cast<std::size_t>(i) <= img_destChess.size() ? img_destChess[static_cast<std::size_t>(i - 1)].get()
                                                                         : nullptr;
  };
  engine::GameObject* dest = cluster(deskId);
  if (!cluster(idx) || !dest) return end();
  Boxed list = SceneNodeExtension::Var(dest)["chesslist"];
  const auto* table = list.getIf<Boxed::Table>();
  if (!table || !*table || show_num <= 0) return end();
  const auto count = static_cast<std::int32_t>((*table)->size());
  const auto layout = endPos.find(deskId);
  // At most as many tokens are shown as the cluster holds. The layout below is still chosen by
  // show_num, not by the smaller number.
  for (std::int32_t i = 0; i < std::min(show_num, count); ++i) {
    auto it = (*table)->find(std::to_string(i));
    engine::GameObject* n = it == (*table)->end() ? nullptr : it->second.object<engine::GameObject>();
    if (!n) continue;
    if (show_num <= 4 && layout != endPos.end()) {
      // n (n - 1) / 2 is the number of entries used by the smaller layouts. For three tokens that
      // is 3, so i = 0 to 2 reads entries 3, 4 and 5; the highest index, for four tokens, is 6 + 3
      // = 9. With more than four tokens the positions are left as they are.
      const glm::vec3 at = layout->second[static_cast<std::size_t>(show_num * (show_num - 1) / 2 + i)];
      SceneNodeExtension::setScale(dest, at.z);
      SceneNodeExtension::setPosition(n, at.x, at.y);
    }
    SceneNodeExtension::setZIndex(n, 2000 - static_cast<std::int32_t>(SceneNodeExtension::getPosition(n).y));
    n->SetActive(true);
    Logger::info(Boxed("LudoAudioGameUI showDestChess  idx==" + std::to_string(idx) + ",chessid==" +
                       std::to_string(chessid) + ",angle:" + std::to_string(-angle)));
    engine::SkeletonView* view = n->GetComponent<engine::SkeletonView>();
    if (!view) view = n->GetComponentInChildren<engine::SkeletonView>(true);
    if (!view || idx < 1 || idx > 4) continue;
    engine::Ref<engine::SkeletonView> target(view);
    const std::string colour = LudoDef::ColourOf(idx);
    // The skeleton may load after the token has been destroyed, so the callback tests its Ref.
    // Initialize has to come before SetAnimation, because the animation is looked up in the newly
    // loaded skeleton. The last argument makes it loop.
    Ludo::getInstance()->setPeopleSkeletonDataPath(target, Ludo::getChessSkeletonPathById(idx, chessid), [target, colour] {
      if (!target) return;
      target->Initialize(true);
      target->SetAnimation(0, std::string(LudoDef::ACTION_WIN) + "_" + colour, true);
    });
  }
  end();
}

void LudoAudioGameUI::hideDestChess(std::int32_t deskidx) {
  Logger::info(Boxed("LudoAudioGameUI hideDestChess deskidx==" + std::to_string(deskidx)));
  if (deskidx < 1 || static_cast<std::size_t>(deskidx) > img_destChess.size()) return;
  const NodeRef& dest = img_destChess[static_cast<std::size_t>(deskidx - 1)];
  if (!dest) return;
  Boxed list = SceneNodeExtension::Var(dest)["chesslist"];
  if (const auto* table = list.getIf<Boxed::Table>(); table && *table) {
    for (const auto& [key, node] : **table) {
      if (auto* chess = node.object<engine::GameObject>()) chess->SetActive(false);
    }
  }
}

// Returns the first seat with this id, or null. An empty desk can report the id 0, so callers that
// may pass 0 have to check the seat's info as well, as setBoardImg does.
LudoAudioPlayer* LudoAudioGameUI::getPlayer(std::int32_t pid) const {
  for (const auto& seat : m_players) {
    if (seat && seat->getPlayerId() == pid) return seat.get();
  }
  return nullptr;
}

std::int32_t LudoAudioGameUI::getDeskByPID(std::int32_t pid) const {
  LudoAudioPlayer* seat = getPlayer(pid);
  return seat ? seat->getDeskId() : 0;
}

std::int32_t LudoAudioGameUI::getDeskPlayerNum() const {
  std::int32_t n = 0;
  for (const auto& seat : m_players) {
    if (seat && seat->getPlayerInfo()) ++n;
  }
  return n;
}

// Entry point registered by name. An exception from bad match data is logged instead of reaching
// the caller; the steps after the throw are then missing and the screen stays partly set up.
void LudoAudioGameUI::onCreate(JsonValue data) {
  try {
    OnCreate(data);
  } catch (const std::exception& e) {
    Logger::info(Boxed(std::string("LudoAudioGameUI onCreate failed: ") + e.what()));
  }
}

// Chooses how the match state gets onto the screen. "join" and "watch" build the seats at once
// from the data passed in, "playing" with sync data replays it as if the server had sent it, and
// "playing" without it asks the server.
void LudoAudioGameUI::OnCreate(const JsonValue& data) {
  initData(data);
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  const std::int32_t ownId = m_userInfo && m_userInfo.get("id").isInt() ? m_userInfo.get("id").asInt() : 0;
  // A watcher has no seat, so the board is seen from the player with idx 1. Without such a player
  // m_MyPlayerId keeps its earlier value.
  if (m_isWatcher) {
    for (const JsonValue& player : Players().elements()) {
      if (player.get("idx").isInt() && player.get("idx").asInt() == 1 && player.get("id").isInt()) {
        m_MyPlayerId = player.get("id").asInt();
      }
    }
  } else {
    m_MyPlayerId = ownId;
  }
  for (auto& panel : mNodPlayers) Show(panel, false);
  const std::string type = m_data.get("type").isString() ? m_data.get("type").asString() : std::string();
  if (type == "join" || type == "watch") {
    resetPlayerIdx();
    changeChessBoardDir();
    InitDesks(true, false);
    // Passing true marks the first build. The token placement then waits for AdaptDone instead of
    // happening as soon as the picture is loaded.
    setBoardImg(true);
  }
  Show(nodRoomId, false);
  JsonValue states = m_data.get("states");
  const bool creator = states.isObject() && states.get("creator").isInt() && states.get("creator").asInt() == ownId;
  if (type != "playing") {
    m_isAnchor = creator;
    Logger::debug(Boxed(std::string("LudoAudioGameUI onCreate m_isAnchor:") + (creator ? "true" : "false")));
    if (m_isWatcher) Show(mNodYao, false);
    // m_isAnchor has to be set before this call, since ReportRoomState reads it.
    if (cfg::isPlatTrelk) ReportRoomState();
    // A resync pending from before brings the whole state; otherwise a result the match data
    // holds (the match ended as the user joined) shows as if its event had come.
    if (!ResyncIfPending(JsonValue("changeui sync")) && m_data.get("result").isObject()) {
      cache_result(m_MsgType + "result", m_data.get("result"), 0);
    }
  } else if (m_data.has("sync")) {
    m_isAnchor = creator;
    Logger::debug(Boxed(std::string("LudoAudioGameUI onCreate m_isAnchor:") + (creator ? "true" : "false")));
    if (cfg::isPlatTrelk) ReportRoomState();
    if (m_data.get("args")) {
      // The flags are set before the data is processed, because InitDesks and the load callback in
      // setBoardImg read m_isBackGame to hold back paths and token placement.
      m_syncinfoOk = m_isBackGame = true;
      cache_syncinfo(m_MsgType + "syncinfo", m_data.get("args"), 0);
    }
  } else {
    NetSocket::getInstance()->send(m_MsgType + "back", JsonValue::object(), true);
  }
  Show(mNodLayPlayer, true);
}

void LudoAudioGameUI::ReportRoomState() {
  JsonValue all = JsonValue::object();
  all.set("state", JsonValue(3));
  SdkManager::getInstance()->request("gameRoomState", all, nullptr);
  JsonValue mine = JsonValue::object();
  // A watcher who did not create the room reports 0 for himself; players and a watching creator
  // report 3, the same value as for the room.
  mine.set("state", JsonValue(m_isWatcher && !m_isAnchor ? 0 : 3));
  SdkManager::getInstance()->request("myGameRoomState", mine, [](const JsonValue& answer) {
    Logger::debug(Boxed("LudoAudioGameUI myGameRoomState:" + (answer ? answer.toJson() : std::string())));
  });
}

// Finds the seat whose board skin is shown. A watcher sees the creator's, a player his own by the
// id in m_userInfo, with m_MyPlayerId as the fallback. For a watcher without a known creator the
// id is 0.
LudoAudioPlayer* LudoAudioGameUI::BoardSeat() const {
  JsonValue states = getGameStates();
  std::int32_t id = m_MyPlayerId;
  if (m_isWatcher) id = states.isObject() && states.get("creator").isInt() ? states.get("creator").asInt() : 0;
  if (!m_isWatcher && m_userInfo && m_userInfo.get("id").isInt()) id = m_userInfo.get("id").asInt();
  return getPlayer(id);
}

void LudoAudioGameUI::setBoardImg(bool init) {
  m_isInitGame = init;
  Show(mNodChessBg, false);
  Show(mNodChessBack, false);
  Show(mNodChessBackTopBg, false);
  LudoAudioPlayer* seat = BoardSeat();
  JsonValue states = getGameStates();
  // The seat counts if its info has an "id", since BoardSeat may have searched for id 0. Failing
  // that, the board id of the match states is used, and with neither the earlier board id stays.
  if (seat && seat->getPlayerInfo().has("id")) {
    m_curChessBoardId = seat->getChessBoardId();
  } else if (states.isObject() && states.get("boardid").isInt()) {
    m_curChessBoardId = states.get("boardid").asInt();
  }
  Logger::info(Boxed("LudoAudioGameUI setBoardImg curChessBoardId:" + std::to_string(m_curChessBoardId) +
                     ",m_isInitGame:" + (m_isInitGame ? "true" : "false") +
                     ",m_isBackGame:" + (m_isBackGame ? "true" : "false")));
  const std::string path = Ludo::getAudioChessBoardPathById(m_curChessBoardId);
  engine::Ref<LudoAudioGameUI> self(this);
  if (auto* back = mNodChessBack ? mNodChessBack->GetComponent<engine::CanvasImage>() : nullptr) {
    Ludo::getInstance()->setSpriteFrameByPath(back, path + "_bg2", [self] {
      if (!self) return;
      Logger::info(Boxed("mNodChessBack load ok !!!"));
      Show(self->mNodChessBack, true);
      SdkManager::getInstance()->hideLoading("LudoAudioGameUI setBoardImg");
    });
  }
  if (auto* board = mNodChessBg ? mNodChessBg->GetComponent<engine::CanvasImage>() : nullptr) {
    // The callback reads the flags when the picture arrives, not when it was requested. On a first
    // build or a return, AdaptDone places the tokens instead, after the yards are in. The panels
    // hidden by OnCreate or initPlayer also appear here, so seats don't show before their board.
    Ludo::getInstance()->setSpriteFrameByPath(board, path, [self] {
      if (!self) return;
      Logger::info(Boxed("mNodChessBg load ok !!!"));
      Show(self->mNodChessBg, true);
      if (!self->m_isInitGame && !self->m_isBackGame) self->refreshChesses(-1);
      for (auto& panel : self->mNodPlayers) Show(panel, true);
      for (auto& seat : self->m_players) {
        if (seat) seat->refPlayerInfoView(self->m_curChessBoardId);
      }
    });
  }
}

void LudoAudioGameUI::chessBoardAdapt(const EventArgs& params) {
  const float scale = params.size() > 0 ? Number(params[0], 1.0f) : 1.0f;
  const auto tag = static_cast<std::int32_t>(params.size() > 1 ? Number(params[1], 0) : 0);
  Logger::info(Boxed("LudoAudioGameUI chessBoardAdapt scale=" + std::to_string(scale) + ",tag=" + std::to_string(tag) +
                     ",initwidth:" + std::to_string(m_initBoardSize.x) + ",initheight:" +
                     std::to_string(m_initBoardSize.y)));
  // m_hasPlayers is set in initData and cleared in OnDestroy, so a resize outside that span is
  // only logged.
  if (!m_hasPlayers) return;
  // The counter belongs to this one pass. A second resize while templates are still loading starts
  // its own count, and late arrivals don't mix with it.
  auto arrivals = std::make_shared<int>(0);
  engine::Ref<LudoAudioGameUI> self(this);
  for (std::int32_t desk = 1; desk <= 4; ++desk) {
    if (static_cast<std::size_t>(desk) >= m_players.size() || !m_players[static_cast<std::size_t>(desk)]) continue;
    engine::Ref<LudoAudioPlayer> seat = m_players[static_cast<std::size_t>(desk)];
    const NodeRef& panel = mNodPlayers[static_cast<std::size_t>(desk - 1)];
    // The panel whose desk equals tag keeps its scale. A missing tag is 0, which matches no desk,
    // so the panels are then all scaled.
    if (desk != tag && panel) SceneNodeExtension::setScale(panel, scale);
    const std::int32_t idx = seat->getPlayerIdx();
    Logger::info(Boxed("LudoAudioGameUI chessBoardAdapt idx:" + std::to_string(idx)));
    if (idx <= 0) continue;
    // The own seat and empty ones (id 0) take the skin of the board shown; other players bring
    // their own.
    const bool own = seat->getPlayerId() == m_MyPlayerId || seat->getPlayerId() == 0;
    const std::int32_t skin = own ? m_curChessBoardId : seat->getChessBoardId();
    const std::string name = std::string("initchess_") + kYardNames[desk - 1];
    // Every template asked for counts as arrived, loaded or not, so the pass always ends.
    auto arrived = [self, seat, idx, arrivals](std::shared_ptr<const cc::Template> t) {
      if (!self) return;
      if (seat && t) {
        // Takes the five characters after the last slash: "yards/10001/10001_lb" would give
        // "10001". Without a slash rfind returns npos, and npos + 1 wraps to 0, so the name is
        // read from its start.
        const std::string skinId = t->name.substr(t->name.rfind('/') + 1, 5);
        // The yard is built once per seat. Later resizes find mNodLayInitChess set and just show
        // it again, without loading its background anew.
        if (!seat->mNodLayInitChess && seat->mNodInitChessBg) {
          engine::GameObject* layer = t->Instantiate(seat->mNodInitChessBg.get());
          seat->setInitChessLay(layer);
          if (engine::GameObject* bg = SceneNodeExtension::getChildByName(layer, "playerbg")) {
            if (auto* image = bg->GetComponent<engine::CanvasImage>()) {
              Ludo::getInstance()->setSpriteFrameByPath(
                  image, "Texture/audiobig/" + skinId + "/chessbg_" + std::to_string(idx), nullptr);
            }
          }
        }
        Show(seat->mNodLayInitChess, true);
        // The path is built after the yard layer is attached, and just for a seat with a player.
        if (seat->getPlayerInfo().has("id")) seat->initPlayerPath(false);
      }
      const int count = ++*arrivals;
      Logger::info(Boxed("LudoGameUI chessBoardAdapt count:" + std::to_string(count)));
      // The test for equality lets AdaptDone run once per pass, on the fourth arrival, when the
      // other three yards have been dealt with.
      if (count == 4) self->AdaptDone();
    };
    // A skin this client lacks (another player's, say) shows the default skin's yard.
    const std::int32_t fallback = Ludo::getItemIdByType(JsonValue(), static_cast<std::int32_t>(LudoDef::ITEM_TYPE::TYPE_BOARD));
    Ludo::getInstance()->setInitChessPath(
        Ludo::getInitChessPathById(skin, name), [skin, fallback, name, arrived](std::shared_ptr<const cc::Template> t) {
          // If the missing skin already is the default one, asking again would bring the same
          // result, so the failure is counted straight away.
          if (t || skin == fallback) return arrived(std::move(t));
          Logger::info(Boxed("LudoAudioGameUI chessBoardAdapt no yard " + name + " of skin " + std::to_string(skin) +
                             ": skin " + std::to_string(fallback)));
          if (Ludo* app = Ludo::current()) return app->setInitChessPath(Ludo::getInitChessPathById(fallback, name), arrived);
          arrived(nullptr);
        });
  }
  if (!m_isWatcher) {
    LudoAudioPlayer* mine = getPlayer(m_MyPlayerId);
    // The position is worked out now and captured by value, so the callback does not depend on the
    // seat's image still being there once the prefab has loaded.
    const glm::vec2 at = mine && mine->img_auto && mNodLayPlayer ? Tools::convetOtherNodeSpaceAR(mine->img_auto, mNodLayPlayer)
                                                                 : glm::vec2(0);
    Ludo::getInstance()->loadResource<cc::Template>(
        "Prefab/audio_tuoguan.prefab", [self, at](std::shared_ptr<const cc::Template> t) {
          if (!self || !t || !self->mNodLayPlayer) return;
          // Resizes can overlap, so several loads may finish. The first creates the node and the
          // later ones merely update whether it is shown.
          if (!self->m_nodLayAudo) {
            self->m_nodLayAudo = t->Instantiate(self->mNodLayPlayer.get());
            SceneNodeExtension::setPosition(self->m_nodLayAudo, at.x, at.y);
            SceneNodeExtension::setZIndex(self->m_nodLayAudo, 3002);
          }
          LudoAudioPlayer* own = self->getPlayer(self->m_MyPlayerId);
          Show(self->m_nodLayAudo, own && own->isAuto());
        });
  }
  m_backOk = true;  // the pump may run (it still waits for a board being laid out)
}

// Last step of a resize pass, once the yards are in. Tokens are placed at the very end, because
// they may sit on yard nodes and paths that the yards bring with them.
void LudoAudioGameUI::AdaptDone() {
  if (m_data && m_data.has("props")) initProps(m_data.get("props"));
  if (m_isBackGame || m_isInitGame) {
    // The flags are cleared before the turn is restored, so the next resize does not start the
    // same turn again.
    m_isBackGame = m_isInitGame = false;
    JsonValue desk = m_data ? m_data.get("desk") : JsonValue();
    if (desk.isObject()) {
      const std::string state = desk.get("state").isString() ? desk.get("state").asString() : std::string();
      Logger::info(Boxed("LudoAudioGameUI chessBoardAdapt backgame state:" + state));
      LudoAudioPlayer* seat = desk.get("turnid").isInt() ? getPlayer(desk.get("turnid").asInt()) : nullptr;
      if (seat && state == "playing") {
        // Decides what the player whose turn it is still has to do. No events object, or one with
        // "move", leads to setAction; "roll" leads to setTurn and wins if both keys are present.
        // Events with neither key change nothing.
        JsonValue events = desk.get("events");
        if (!events.isObject()) {
          seat->setAction(true);
        } else if (events.has("roll")) {
          seat->setTurn(true, 0);
        } else if (events.has("move")) {
          seat->setAction(true);
        }
      }
    }
  }
  refreshChesses(-1);
}

}  // namespace Tessaro::TrevikGame

// Ties the field names to the members, so a renamed member needs its string here kept in step with
// the stored name. Many of the nodes may be left unset, which is why the code above tests them
// before use. The final With passes the builder to the function declared at the top.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::LudoAudioGameUI, "Tessaro.TrevikGame.LudoAudioGameUI",
                          .Field("mNodLayGame", &Tessaro::TrevikGame::LudoAudioGameUI::mNodLayGame)
                          .Field("mNodLayPlayer", &Tessaro::TrevikGame::LudoAudioGameUI::mNodLayPlayer)
                          .Field("mNodGameBG", &Tessaro::TrevikGame::LudoAudioGameUI::mNodGameBG)
                          .Field("mNodChessBack", &Tessaro::TrevikGame::LudoAudioGameUI::mNodChessBack)
                          .Field("mNodChessBg", &Tessaro::TrevikGame::LudoAudioGameUI::mNodChessBg)
                          .Field("mNodChessBackTopBg", &Tessaro::TrevikGame::LudoAudioGameUI::mNodChessBackTopBg)
                          .Field("mNodPlayers", &Tessaro::TrevikGame::LudoAudioGameUI::mNodPlayers)
                          .Field("mNodYao", &Tessaro::TrevikGame::LudoAudioGameUI::mNodYao)
                          .Field("mLab_trophy", &Tessaro::TrevikGame::LudoAudioGameUI::mLab_trophy)
                          .Field("mLudoItem", &Tessaro::TrevikGame::LudoAudioGameUI::mLudoItem)
                          .Field("img_doorArrows", &Tessaro::TrevikGame::LudoAudioGameUI::img_doorArrows)
                          .Field("img_doorStops", &Tessaro::TrevikGame::LudoAudioGameUI::img_doorStops)
                          .Field("img_destChess", &Tessaro::TrevikGame::LudoAudioGameUI::img_destChess)
                          .Field("img_cornerChess", &Tessaro::TrevikGame::LudoAudioGameUI::img_cornerChess)
                          .Field("nodRoomId", &Tessaro::TrevikGame::LudoAudioGameUI::nodRoomId)
                          .Field("mNodAniItem", &Tessaro::TrevikGame::LudoAudioGameUI::mNodAniItem)
                          .Field("mNodAniDice", &Tessaro::TrevikGame::LudoAudioGameUI::mNodAniDice)
                          .Field("mNodAniBadge", &Tessaro::TrevikGame::LudoAudioGameUI::mNodAniBadge)
                          .Field("node_reroll", &Tessaro::TrevikGame::LudoAudioGameUI::node_reroll)
                          .Field("pro_reroll", &Tessaro::TrevikGame::LudoAudioGameUI::pro_reroll)
                          .Field("lab_reroll", &Tessaro::TrevikGame::LudoAudioGameUI::lab_reroll)
                          .Field("nodRerollTip", &Tessaro::TrevikGame::LudoAudioGameUI::nodRerollTip)
                          .Field("nod_face", &Tessaro::TrevikGame::LudoAudioGameUI::nod_face)
                          .Field("mTestNode", &Tessaro::TrevikGame::LudoAudioGameUI::mTestNode)
                          .Field("mFabStar", &Tessaro::TrevikGame::LudoAudioGameUI::mFabStar)
                          .Field("mFabLieKai", &Tessaro::TrevikGame::LudoAudioGameUI::mFabLieKai)
                          .Field("node_setting", &Tessaro::TrevikGame::LudoAudioGameUI::node_setting)
                          .Field("node_result", &Tessaro::TrevikGame::LudoAudioGameUI::node_result)
                          .Field("nodLayLevelUp", &Tessaro::TrevikGame::LudoAudioGameUI::nodLayLevelUp)
                          .Field("node_sound", &Tessaro::TrevikGame::LudoAudioGameUI::node_sound)
                          .Field("nodLayProp", &Tessaro::TrevikGame::LudoAudioGameUI::nodLayProp)
                          .Field("nodLayFace", &Tessaro::TrevikGame::LudoAudioGameUI::nodLayFace)
                          .Field("mEditYao", &Tessaro::TrevikGame::LudoAudioGameUI::mEditYao)
                          .With(Tessaro::TrevikGame::LudoAudioGameUIBadgeFields));
