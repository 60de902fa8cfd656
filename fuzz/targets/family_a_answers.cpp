// Family-A game server answers as the poll and the requests receive them: each line of the
// input is one answer text, read as the envelope, then its data as every answer record; a
// login answer sets the table's prices and lists, a ping answer runs the round state.
#include <memory>

#include "betting_a/common/CardBet.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/Records.h"
#include "betting_a/common/Request.h"
#include "engine/core/Json.h"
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

}  // namespace

// Input: one byte choosing the game (teen patti, dice, roulette), then the answers, one per line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  fuzz::Reader in(data, size);
  const auto kind = static_cast<fa::GameKind>(in.Byte() % 3);
  auto game = std::make_unique<fa::Game>(fa::Profile::For(kind));
  for (std::string_view line : fuzz::Split(in.Rest(), '\n')) {
    try {
      Answer(*game, std::string(line));
    } catch (const std::exception&) {
      // An answer handler that fails is logged by the request ("[Request]"); the poll goes on.
    }
  }
  game.reset();
  engine::test::RunFrames(1);
  return 0;
}
