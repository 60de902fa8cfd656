#pragma once
// The records that several live-room messages share: users and players, items and balances,
// the room and its state, results and rankings.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "shooter/live/records/Data.h"
#include "shooter/live/records/FrameRecords.h"

namespace XGame::XServerData {

// A live-room user: user id, nickname, avatar address (URL-escaped), host user id.
struct PlayerInfo : Data {
  std::int32_t id = 0;
  std::string nick;
  std::string avatar;
  std::string openid;

  // `nick`, or `id` in decimal when it is empty.
  std::string Nick() const;
  // `avatar` with its URL escapes decoded.
  std::string Avatar() const;

  XGAME_RECORD(PlayerInfo, Data, id, nick, avatar, openid)
};

// The signed-in user's profile.
struct User : PlayerInfo {
  std::string sex;
  std::int32_t gold = 0;
  std::int32_t roomcard = 0;
  std::int32_t gamelv = 0;
  std::int32_t gameexp = 0;
  std::int32_t gamecoin = 0;
  XGAME_RECORD(User, PlayerInfo, sex, gold, roomcard, gamelv, gameexp, gamecoin)
};

// The user of the lobby sign-in: an amount the text does not give (or gives unreadable) reads
// kNotSent, which the user model never takes (what is held stays), as a missing member is not 0.
struct SigninUser : User {
  static constexpr std::int32_t kNotSent = std::numeric_limits<std::int32_t>::min();
  SigninUser() {
    gold = kNotSent;
    roomcard = kNotSent;
  }
  XGAME_RECORD(SigninUser, User)
};

// A player of the room.
struct Player : User {
  XGAME_RECORD(Player, User)
};

// One row of a result ranking.
struct Rank : PlayerInfo {
  std::int32_t rank = 0;
  std::int32_t val = 0;
  // "id:{0}+rank:{1}+val:{2}+nick:{3}+avatar:{4}" with id, rank, val, Nick and Avatar.
  std::string ToString() const;
  XGAME_RECORD(Rank, PlayerInfo, rank, val)
};

// An item and its count; a count the text does not give (or gives unreadable) reads -1, which
// the user model never takes as a count.
struct Prop : Data {
  std::int32_t itemid = 0;
  std::int32_t itemn = -1;
  XGAME_RECORD(Prop, Data, itemid, itemn)
};

// Captain id, chapter, level in the chapter, scene paths of the game.
struct StateBase {
  std::int32_t leader = 0;
  std::int32_t chapter = 0;
  std::int32_t chapterLv = 0;
  std::vector<std::string> paths;
  XGAME_VALUE_RECORD(StateBase, leader, chapter, chapterLv, paths)
};

// The room state: room id, the creator's user id (the streamer), the seed of the shared
// random generator, host user id.
struct State : StateBase {
  std::string roomid;
  std::int32_t creator = 0;
  std::int32_t randomseed = 0;
  std::string openid;
  XGAME_VALUE_RECORD_FROM(State, StateBase, roomid, creator, randomseed, openid)
};

// The user's room.
struct Info : Data {
  std::string gameid;
  std::string roomid;
  State states;
  std::string openid;
  XGAME_RECORD(Info, Data, gameid, roomid, states, openid)
};

// One card of the room game's catalogue.
struct Item : Data {
  std::int32_t id = 0;
  std::int32_t cardtype = 0;
  std::int32_t price = 0;
  std::int32_t cardnum = 0;
  std::int32_t show = 0;
  XGAME_RECORD(Item, Data, id, cardtype, price, cardnum, show)
};

// How many viewer monsters and props may be in the streamer's game at once.
struct GameCfg {
  std::int32_t limitMonster = 0;
  std::int32_t limitItem = 0;
  XGAME_VALUE_RECORD(GameCfg, limitMonster, limitItem)
};

// The room game's catalogue and limits.
struct GameData : Data {
  std::vector<Item> items;
  GameCfg gameCfg;
  XGAME_RECORD(GameData, Data, items, gameCfg)
};

// The cost of an item use.
struct CostInfo : Data {
  std::int32_t needReduceDiamond = 0;
  std::int32_t reduceDiamondCount = 0;
  std::int32_t reduceBarrageCount = 0;
  std::int32_t leftBarrageCount = 0;
  XGAME_RECORD(CostInfo, Data, needReduceDiamond, reduceDiamondCount, reduceBarrageCount, leftBarrageCount)
};

// New balances; -1 means unchanged.
struct InfoUpdate : Data {
  std::int32_t gold = -1;
  std::int32_t roomcard = -1;
  XGAME_RECORD(InfoUpdate, Data, gold, roomcard)
};

// No path carries it.
struct Mapinfo : Data {
  std::vector<std::int32_t> chapters;
  std::int32_t expire = 0;
  std::int32_t chapter = 0;
  std::int32_t level = 0;
  std::int32_t duration = 0;
  XGAME_RECORD(Mapinfo, Data, chapters, expire, chapter, level, duration)
};

struct GameState {
  FrameState states;
  XGAME_VALUE_RECORD(GameState, states)
};

struct Desk : Data {
  GameState gamestates;
  XGAME_RECORD(Desk, Data, gamestates)
};

// A game's result; also the notice "pkgame.result".
struct Result : Notify {
  // The three rankings.
  struct Ranks {
    std::vector<Rank> damage;
    std::vector<Rank> gift;
    std::vector<Rank> barrage;
    XGAME_VALUE_RECORD(Ranks, damage, gift, barrage)
  };

  State states;
  std::int32_t duration = 0;
  std::int32_t newrecord = 0;
  PlayerInfo luckyWinner;
  std::int32_t wave = 0;
  Ranks ranks;
  XGAME_RECORD(Result, Notify, states, duration, newrecord, luckyWinner, wave, ranks)
};

struct Reward : Notify {
  Info info;
  std::vector<Prop> props;
  XGAME_RECORD(Reward, Notify, info, props)
};

// The whole room when a user comes back.
struct DeskInfo : Data {
  std::vector<Player> players;
  State states;
  Desk desk;
  Result result;
  XGAME_RECORD(DeskInfo, Data, players, states, desk, result)
};

}  // namespace XGame::XServerData
