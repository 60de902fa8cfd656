// Family-A game server answers as the poll and the requests receive them: each line of the
// input is one answer text, read as the envelope, then its data as every answer record; the
// user record goes through the balance's one setter, a login answer sets the table's prices
// and lists, a ping answer runs the round state. After each answer what must hold is checked:
// the balance changes only to an amount the answer's user record carries and is never below 0,
// no list the round keeps is longer than the row limit, the phase is one of the round's and the
// countdown is never negative, and the answer with a frame after it returns within a bound.
#include <chrono>
#include <cstdlib>
#include <memory>

#include "betting_a/common/ApiHooks.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Records.h"
#include "betting_a/common/Request.h"
#include "engine/core/Json.h"
#include "engine/core/Numbers.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

namespace fa = qel::betting_a;

namespace {

template <class T>
std::optional<T> Read(const fa::Json& data) {
  return fa::TryFromJson<T>(data);
}

void Answer(fa::Game& game, const std::string& text) {
  fa::ServerData envelope;
  try {
    envelope = fa::Request::ParseEnvelope(text);
  } catch (const std::exception&) {
    return;  // the request's handler hears -1 and no answer
  }
  if (!envelope.data) return;
  const fa::Json& data = *envelope.data;
  fa::APIQueueInstance request;
  request.path = "user/ping";
  fa::UseUserInfoUpdate(game).beforeHandle(request, envelope.error, envelope);
  if (auto login = Read<fa::LoginData>(data)) {
    game.Instance<fa::CardBet>().SetPrices(login->betPrices);
    if (game.onLogin) game.onLogin(*login);
  }
  game.Instance<fa::Data>().handleSeverData(Read<fa::PingResponse>(data));
  Read<fa::UserBetResponse>(data);
  Read<fa::HistoryResponse>(data);
  Read<fa::DiceHistoryResponse>(data);
  Read<fa::BalanceResponse>(data);
  Read<fa::TaskInfoResponse>(data);
  Read<fa::Top5Response>(data);
}

// What must hold after one answer; `before` is the balance before it (none: no user yet).
void Check(fa::Game& game, const std::string& text, std::optional<int64_t> before) {
  const auto& user = game.global().model.userInfo;
  if (user) {
    if (user->silverCoin < 0) std::abort();
    if (before && user->silverCoin != *before) {
      // Changed: only to the amount the answer's user record carries.
      const std::optional<fa::Json> doc = engine::ParseJson<fa::Json>(text);
      const fa::Json* data = doc && doc->is_object() && doc->contains("data") ? &doc->at("data") : nullptr;
      const fa::Json* record = data && data->is_object() && data->contains("userInfo") ? &data->at("userInfo") : nullptr;
      const std::optional<int64_t> carried = record ? fa::UseUserInfoUpdate::AmountOf(*record) : std::nullopt;
      if (carried != user->silverCoin) std::abort();
    }
  }
  const fa::Data& round = game.Instance<fa::Data>();
  const std::size_t rows = engine::RowLimit::kListRows;
  if (round.betList.size() > rows || round.top5UserList.size() > rows || round.history.size() > rows ||
      round.lastTop5UserList.size() > rows || round.posStat.size() > rows)
    std::abort();
  for (const auto& [phase, payload] : round.phaseData) {
    if (payload.betList.size() > rows || payload.top5BetList.size() > rows) std::abort();
    if (payload.rewardCards && payload.rewardCards->size() > rows) std::abort();
  }
  if (round.phase != -1 && (round.phase < 1 || round.phase > 3)) std::abort();
  if (round.leftSeconds() < 0) std::abort();
}

}  // namespace

// Input: one byte choosing the game (teen patti, dice, roulette), then the answers, one per line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  fuzz::Reader in(data, size);
  const auto kind = static_cast<fa::GameKind>(in.Byte() % 3);
  auto game = std::make_unique<fa::Game>(fa::Profile::For(kind));
  for (std::string_view line : fuzz::Split(in.Rest(), '\n')) {
    const auto& user = game->global().model.userInfo;
    const std::optional<int64_t> before = user ? std::optional<int64_t>(user->silverCoin) : std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    try {
      Answer(*game, std::string(line));
    } catch (const std::exception&) {
      // An answer handler that fails is logged by the request ("[Request]"); the poll goes on.
    }
    engine::test::RunFrames(1);
    // A hang guard far beyond any answer's frame, not a speed target.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) std::abort();
    Check(*game, std::string(line), before);
  }
  game.reset();
  engine::test::RunFrames(1);
  return 0;
}
