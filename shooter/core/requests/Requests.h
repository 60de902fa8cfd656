#pragma once
// The shared shape of the main-server request routines (MainClient's I... methods):
//
//   RequestRoutine<bool> MainClient::IUseSkin(std::int32_t id, std::int32_t chick) {
//     return Requests::Ask<Msg::UseSkinA>(
//         *this, Requests::Make<Msg::UseSkinR>([=](Msg::UseSkinR& r) { r.set_skinid(id); ... }),
//         Requests::Flag(&Msg::UseSkinA::ok));
//   }
//
// A routine made by Ask stores the client and its callables and runs nothing until it is
// first awaited; then it (with Start::NextFrame, one frame later) builds the request, so
// values read from the player data are those of that moment, makes the empty answer, waits
// through IDoRequest, and ends with the result that `take` makes of the answer. `take` also
// runs the routine's own updates; it is told whether the answer arrived, and updates that
// would change a store or an amount run only when it did. A request that cannot be made
// (MakeIf) is not sent: the routine ends at once, unanswered. A routine runs once: awaiting
// it again raises engine::NotSupportedError.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/routine/Awaitables.h"
#include "engine/routine/ValueRoutine.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/requests/RequestResult.h"

namespace Msg {
class PlayerInfoA;
}

namespace XGame::Requests {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

enum class Start {
  Now,        // the request is built and sent at the first resumption
  NextFrame,  // one frame after it
};

template <class Answer, class Build, class Take>
auto Ask(MainClient& client, Build build, Take take, Start start = Start::Now)
    -> engine::ValueRoutine<RequestResult<decltype(take(std::declval<Answer&>(), true))>> {
  using Value = decltype(take(std::declval<Answer&>(), true));
  if (start == Start::NextFrame) co_await engine::NextFrame{};
  const auto request = build();
  Answer answer;
  bool answered = false;
  if constexpr (IsOptional<std::remove_cv_t<decltype(request)>>::value) {
    if (request) answered = co_await client.IDoRequest(*request, answer);
  } else {
    answered = co_await client.IDoRequest(request, answer);
  }
  co_return RequestResult<Value>{take(answer, answered), answered};
}

// A request of type R, with the fields that `set` gives it.
template <class R>
auto Make() {
  return [] { return R(); };
}
template <class R, class Set>
auto Make(Set set) {
  return [set = std::move(set)] {
    R request;
    set(request);
    return request;
  };
}
// A request of type R that `set` fills and accepts (true), or none (false: it is not sent).
template <class R, class Set>
auto MakeIf(Set set) {
  return [set = std::move(set)]() -> std::optional<R> {
    R request;
    if (!set(request)) return std::nullopt;
    return request;
  };
}

// The result kinds.
// The answer message itself.
inline auto AnswerItself() {
  return [](auto& answer, bool) { return std::move(answer); };
}
// One flag of it (`ok`, `NeedRelogin`).
template <class A>
auto Flag(bool (A::*field)() const) {
  return [field](const A& answer, bool) { return (answer.*field)(); };
}
// Its result code, in the answer's own Rlt enumeration.
template <class A>
auto Code() {
  return [](const A& answer, bool) { return answer.rlt(); };
}
// One number of it.
template <class A, class N>
auto Number(N (A::*field)() const) {
  return [field](const A& answer, bool) { return (answer.*field)(); };
}
// Nothing.
inline auto None() {
  return [](const auto&, bool) { return NoValue{}; };
}

// The same kinds with the routine's own updates, `update(answer)`, run first and only when
// the answer arrived.
template <class Update>
auto NoneAfter(Update update) {
  return [update = std::move(update)](auto& answer, bool answered) {
    if (answered) update(answer);
    return NoValue{};
  };
}
template <class Update>
auto AnswerAfter(Update update) {
  return [update = std::move(update)](auto& answer, bool answered) {
    if (answered) update(answer);
    return std::move(answer);
  };
}

// The user model of the command container (registered anew when it is missing).
UserDataModel& User();

// The player's record of a player-information answer taken as the sign-in takes it: the
// player, the user model and the last player's id; an answer without a record keeps them.
void TakePlayerInfo(const Msg::PlayerInfoA& answer);

// The number of the next entry of a table of `rows` for a count `taken` that the server gave
// (the entries already taken): taken + 1, a count below 0 taken as 0; none for a count at or
// past the table's end, logged with `what`, which names the request.
std::optional<std::int32_t> NextEntry(std::int32_t taken, int rows, const char* what);

}  // namespace XGame::Requests
