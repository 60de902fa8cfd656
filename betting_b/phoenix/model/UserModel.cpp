/*
 * Signs the player in, sends the game's other requests and keeps what the answers say of the
 * player. Outside "dev", control runs from reqLogin through the host's code answer to login and
 * then onLogin, which fills the state and the reel tables before it signals the views. Profile
 * data goes through applyUser, both at sign-in and in sync. The callbacks hold a bare `this`, so
 * the model has to outlive its requests.
 */
#include "betting_b/phoenix/model/UserModel.h"

#include <cstdlib>
#include <utility>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Timer.h"
#include "engine/core/Json.h"

namespace betting_b::phoenix {

UserModel::UserModel(GameContext& context, std::function<HttpManager*()> http)
    : context_(context), http_(std::move(http)) {}

// The manager is looked up anew for each request. When there is none, the error is logged and the
// callback never runs, so a caller must not count on being called back.
void UserModel::post(const char* path, const Value& body, HttpCallback callback, bool hide) {
  HttpManager* http = http_ ? http_() : nullptr;
  if (!http) {
    context_.log(std::string("no HttpManager for ") + path, engine::LogType::Error);
    return;
  }
  http->postHttp(path, engine::WriteJson(body), std::move(callback), hide);
}

HttpCallback UserModel::Forward(AnswerCallback success) {
  return [success = std::move(success)](HttpRequest* request) {
    if (!success) return;
    success(request ? &request->answer() : nullptr);
  };
}

void UserModel::reqLogin(std::function<void()> callback) {
  // Kept for getCodeTimeout, which starts the whole sign-in again with the same callback.
  loginCallback = callback;
  QEGame& game = context_.qeGame();
  if (game.env && *game.env == "dev") {
    login(std::move(callback));
    return;
  }
  const std::int64_t timer = TimerComponent::SetTimeout(
      context_.timer(), [this](double) { getCodeTimeout(); }, kCodeTimeoutMs);
  // The member holds the latest attempt's timer, while the lambda below captures its own copy; an
  // answer therefore clears the timer of the attempt it belongs to.
  codeTimer_ = timer;
  context_.sdk().request("getCode", DynValue::Object(), [this, timer, callback](const DynValue& answer) {
    // A text or an integer is taken as the code. With anything else the sign-in still goes ahead,
    // with an empty code.
    const DynValue got = answer.IsObject() ? answer.Get("code") : DynValue();
    if (!got.IsNull() && (got.Kind() == DynKind::Text || got.Kind() == DynKind::Int32 || got.Kind() == DynKind::Int64)) {
      code = got.AsText();
    } else {
      code.clear();
      context_.log("no code return");
    }
    TimerComponent::ClearHandle(context_.timer(), timer);
    login(callback);
  });
}

void UserModel::getCodeTimeout() { reqLogin(loginCallback); }

void UserModel::login(std::function<void()> callback) {
  QEGame& game = context_.qeGame();
  Value body = Value::object();
  if (game.env && *game.env == "dev") {
    if (!game.userToken) {
      // The setting is read only while userToken is unset, and is then stored there, so later
      // sign-ins reuse it.
      if (const char* token = std::getenv("TREVIK_PHOENIX_DEV_TOKEN")) game.userToken = token;
    }
    body["userToken"] = game.userToken.value_or("");
  } else {
    body["authCode"] = code;
    body["lumoRoomId"] = game.roomId.value_or("");
  }
  post(kLoginPath, body, [this, callback = std::move(callback)](HttpRequest* request) { onLogin(request, callback); },
       false);
}

// Without an answer, or with one that is not an object, it returns early: the state stays as it
// was and the callback does not run.
void UserModel::onLogin(HttpRequest* request, const std::function<void()>& callback) {
  if (!request) return;
  auto answer = ReadRecord<LoginInfo>(request->answer(), &context_);
  if (!answer) return;
  loginInfo = std::move(*answer);
  const LoginInfo& info = *loginInfo;
  // Must come before the next two lines, which copy the id and token out of the profile it
  // updates.
  applyUser(request->answer());
  userId = userProfile.uid;
  userToken = userProfile.token;
  room001 = info.roomInfo;
  monsterInfo = info.monsterInfo;
  roomConfig = info.roomConfig;
  taskRate = info.roomInfo.rewardRate;
  collectUnit = info.roomInfo.collectUnit;
  // Both counts start equal at sign-in; updateRoomInfo later changes collectUnit and leaves this
  // one.
  oldCollectUnit = collectUnit;

  std::vector<std::array<std::int32_t, 5>> lines;
  for (const LineInfo& l : info.lineConfig) lines.push_back({l.place1, l.place2, l.place3, l.place4, l.place5});
  // The count is taken before the move below empties the list.
  wheel.MAX_LINE = static_cast<std::int32_t>(lines.size());
  wheel.LINES = std::move(lines);
  context_.log("SlotWheel.LINES.Count : " + std::to_string(wheel.MAX_LINE));

  std::vector<std::vector<std::string>> units;
  for (const UnitInfo& u : info.unitConfig) {
    context_.log("loginInfo.unitConfig.Count : " + std::to_string(info.unitConfig.size()));
    units.push_back(u.units);
  }
  wheel.UNITS = std::move(units);
  context_.log("SlotWheel.UNITS.Count : " + std::to_string(wheel.UNITS->size()));
  if (!wheel.UNITS->empty()) context_.log("SlotWheel.UNITS[0].Count : " + std::to_string(wheel.UNITS->front().size()));

  // Dispatched only once all fields are set, so listeners and the callback after them see the new
  // state.
  context_.events().signal(GameEventId::UPDATE_HUD_DIAMOND).dispatch();
  context_.events().signal(GameEventId::UPDATE_COLLECT).dispatch();
  if (callback) callback();
}

void UserModel::queryMonster(AnswerCallback success) {
  post("queryMonster", Value{{"roomId", changeRoomId}}, Forward(std::move(success)), true);
}

void UserModel::getSlotElement(std::int64_t bet, AnswerCallback success) {
  post("getSlotElement", Value{{"bet", bet}}, Forward(std::move(success)), false);
}

void UserModel::queryHistory(std::int32_t roomId, AnswerCallback success) {
  post("queryHistory", Value{{"roomId", roomId}}, Forward(std::move(success)), true);
}

void UserModel::sync() {
  post("sync", Value::object(), [this](HttpRequest* request) {
    if (!request) return;
    // The record read here is dropped and serves only as a check; applyUser reads the raw answer
    // instead, because a fresh record would replace absent members with defaults.
    if (ReadRecord<SyncInfo>(request->answer(), &context_)) applyUser(request->answer());
  }, true);
}

void UserModel::applyUser(const Value& answer) {
  // A non-object answer yields end() as well, so the test below handles it like a missing record.
  const auto user = answer.is_object() ? answer.find("user") : answer.end();
  if (user == answer.end() || !user->is_object()) {
    context_.log("an answer without a \"user\" record: the profile is kept", engine::LogType::Warning);
    return;
  }
  RecordReader reader(*user, UserProfile::kName, &context_);
  userProfile.read(reader);
}

void UserModel::updateRoomInfo(const UserRoomInfo& roomInfo) {
  room001 = roomInfo;
  taskRate = roomInfo.rewardRate;
  collectUnit = roomInfo.collectUnit;
}

bool UserModel::isEnough(std::int64_t num) {
  // An exact match is enough: a balance of 100 covers 100, while 99 brings up the dialog.
  if (userProfile.diamond >= num) return true;
  context_.errorTable().notify(Error::CLIENT_NOT_ENOUGH_MONEY, nullptr);
  return false;
}

}  // namespace betting_b::phoenix
