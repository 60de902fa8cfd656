#pragma once
// What the Ludo session tests (the lobby's and the match's) share: the user as the lobby
// sign-in leaves it, what the player holds read for the harness, the frames of a replay, and the
// loopback server's answers to the game's own frames.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ludo/shell/MySocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/JsonValue.h"
#include "tests/session/Harness.h"

namespace Tessaro::TrevikGame::test::session_link {

// The user as the lobby sign-in left it.
inline constexpr const char* kSignedIn =
    R"({"user":{"id":5001,"nick":"me","gold":900,"roomcard":7,"openId":"o5001"},"props":[]})";

// A whole number the player holds: none while the record has none, -1 for a value that is no
// whole number (text, a fraction, a record), so that the harness names it.
inline std::optional<std::int64_t> Amount(const char* key) {
  Player* player = Player::current();
  if (!player || !player->isInit()) return std::nullopt;
  const JsonValue v = player->getInfoBykey(key);
  if (v.isEmpty()) return std::nullopt;
  if (v.isInt() || v.isLong()) return v.asLong();
  return -1;
}

// Frames of `dt` seconds (0: without moving the clock).
inline void Frames(double dt, int n) {
  for (int i = 0; i < n; ++i) trevik::session::Frame(dt);
}

// The server's answer to the game's frame `asked` (its event and id), with `payload`, on the
// socket while it is connected.
inline void Answer(const JsonValue& asked, const JsonValue& payload) {
  MySocket* socket = MySocket::current();
  if (!socket || !socket->isOnConnect()) return;
  JsonValue answer = JsonValue::object();
  answer.set("event", asked.get("event"));
  answer.set("id", asked.get("id"));
  answer.set("payload", payload);
  socket->receiveText(answer.toJson());
}

// The payload of the server's answer to a ping: its time, as the loopback server gives it.
inline JsonValue PingAnswer(const JsonValue& ping) {
  JsonValue payload = JsonValue::object();
  payload.set("pingtime", ping.get("payload").get("pingtime"));
  return payload;
}

// The frame's text with the id put in front of its members, its own bytes kept.
inline std::string WithId(const std::string& text, std::int32_t id) {
  std::size_t open = 0;
  while (open < text.size() && (text[open] == ' ' || text[open] == '\n')) ++open;
  if (open >= text.size() || text[open] != '{') return text;
  std::size_t next = open + 1;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) ++next;
  const bool empty = next < text.size() && text[next] == '}';
  return text.substr(0, open + 1) + "\"id\":" + std::to_string(id) + (empty ? "" : ",") + text.substr(open + 1);
}

}  // namespace Tessaro::TrevikGame::test::session_link
