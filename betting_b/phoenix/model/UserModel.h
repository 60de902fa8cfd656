#pragma once
// What the phoenix client knows of the player, the chosen room and the room's monster, and
// the game's five server requests: sign-in (with the host's login code, or in the "dev"
// environment with the development token), the monster query, the spin, the history and the
// profile sync. The sign-in answer also fills the reel tables (`wheel`).
//
//   UserModel& user = UserModelOf<PhoenixGame>::Ins();
//   user.reqLogin([] { StartViews(); });
//   user.getSlotElement(100, [](const Value* answer) { if (answer) ReadRecord<GetSlotElementInfo>(*answer, ctx); });
//
// The development token is QEGame.userToken, or, when the start-up left it unset, the setting
// TREVIK_PHOENIX_DEV_TOKEN of the environment. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/phoenix/model/Records.h"
#include "betting_b/phoenix/network/HttpManager.h"

namespace betting_b::phoenix {

// The reel tables of the sign-in answer (the reel set's LINES, UNITS and MAX_LINE).
struct SlotWheelTables {
  // One five-row line per lineConfig entry (place1 ... place5); none before sign-in.
  std::optional<std::vector<std::array<std::int32_t, 5>>> LINES;
  // One 60-unit strip per unitConfig entry (unit1 ... unit60); none before sign-in.
  std::optional<std::vector<std::vector<std::string>>> UNITS;
  std::int32_t MAX_LINE = 0;
};

// The answer of a request, a JSON object (valid during the call), or none when the client handed
// over no answer.
using AnswerCallback = std::function<void(const Value* answer)>;

class UserModel {
 public:
  static constexpr std::int32_t kCodeTimeoutMs = 10000;

  UserModel(GameContext& context, std::function<HttpManager*()> http);

  std::string userToken;
  std::string userId;
  std::string code;
  std::optional<LoginInfo> loginInfo;
  UserProfile userProfile;
  std::int32_t taskRate = 0;
  MonsterInfo monsterInfo;
  std::int32_t collectUnit = 0;
  std::int32_t oldCollectUnit = 0;
  std::optional<GetSlotElementInfo> slotResponse;
  std::int64_t myAtk = 0;     // the damage split of the last spin answer not yet shown
  std::int64_t otherAtk = 0;
  UserRoomInfo room001;
  std::int32_t changeRoomId = 0;
  std::function<void()> loginCallback;
  std::optional<std::vector<RoomInfo>> roomConfig;
  std::optional<QueryHistoryInfo> queryHistoryInfo;
  SlotWheelTables wheel;

  // The login answer's members (empty or 0 before the sign-in).
  std::string minForceUpdateVersion() const { return loginInfo ? loginInfo->minForceUpdateVersion : std::string(); }
  std::string taskUrl() const { return loginInfo ? loginInfo->taskUrl : std::string(); }
  std::string ruleUrl() const { return loginInfo ? loginInfo->ruleUrl : std::string(); }
  std::string rankingUrl() const { return loginInfo ? loginInfo->rankingUrl : std::string(); }
  std::string exchangeShopUrl() const { return loginInfo ? loginInfo->exchangeShopUrl : std::string(); }
  std::int32_t taskCount() const { return loginInfo ? loginInfo->taskCount : 0; }
  bool taskStatus() const { return loginInfo && loginInfo->taskStatus; }

  // Sign-in: at once in "dev", else after the host's "getCode" (asked again every 10 s
  // while the host stays silent).
  void reqLogin(std::function<void()> callback);
  void getCodeTimeout();
  void login(std::function<void()> callback);
  void queryMonster(AnswerCallback success);
  void getSlotElement(std::int64_t bet, AnswerCallback success);
  void queryHistory(std::int32_t roomId, AnswerCallback success);
  void sync();

  void updateRoomInfo(const UserRoomInfo& roomInfo);
  // The one setter of the profile: the "user" record of an answer read into the profile held,
  // so that a member the answer lacks, or one of another kind, out of range or (an amount)
  // below 0, keeps what is held; an answer without a "user" record keeps it all.
  void applyUser(const Value& answer);
  // Whether the balance covers `num`; otherwise the -2002 dialog and false.
  bool isEnough(std::int64_t num);

  GameContext& context() const { return context_; }
  std::int64_t codeTimer() const { return codeTimer_; }

 private:
  void post(const char* path, const Value& body, HttpCallback callback, bool hide);
  void onLogin(HttpRequest* request, const std::function<void()>& callback);
  static HttpCallback Forward(AnswerCallback success);

  GameContext& context_;
  std::function<HttpManager*()> http_;
  std::int64_t codeTimer_ = -1;  // the latest sign-in attempt's timer
};

// The player state of the game `Game`, made on first use; its requests go through the
// game's HttpManager.
template <class Game>
struct UserModelOf {
  static UserModel& Ins();
};

// The game's HttpManager component.
template <class Game>
struct UserToken {
  static std::string get() { return UserModelOf<Game>::Ins().userToken; }
};
template <class Game>
using HttpManagerFor = HttpManagerOf<Game, UserToken<Game>>;

template <class Game>
UserModel& UserModelOf<Game>::Ins() {
  static UserModel& model = *std::make_unique<UserModel>(ContextOf<Game>(), [] {
                               return HttpManagerFor<Game>::instance();
                             }).release();
  return model;
}

}  // namespace betting_b::phoenix
