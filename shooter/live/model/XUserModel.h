#pragma once
// Who this live-room user is and who the other players are: the live-room server's login
// token and user id, the host's open id, the user's cards and the room's shop, and a cache of
// other players' information and avatars. IsAnchor tells the streamer's client (the
// authority) from a viewer's.
//
//   model.Init();                       // the stored sign-in
//   if (!model.IsLogin()) ...           // sign in again
//   model.WantPlayerInfo(42);           // asked for at the next Update, with every other id
//
// The token is kept in the engine's SecureStore under "Korvant-Token"; the user id and the
// open id of the last verified sign-in are protected preferences. Avatars download one at a
// time (IUpdate): http and https only, at most 1 MB within 15 s, PNG or JPEG. Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/routine/Routine.h"
#include "shooter/live/records/HttpPayloads.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {

class XUserModel {
 public:
  // The largest avatar file taken, and how long one download may take.
  static constexpr std::size_t kMaxAvatarBytes = 1024 * 1024;
  static inline std::chrono::milliseconds AvatarTimeout{15000};
  // Failed tries after which a wanted avatar is given up.
  static constexpr int kAvatarTries = 4;

  XUserModel() = default;
  ~XUserModel();
  XUserModel(const XUserModel&) = delete;
  XUserModel& operator=(const XUserModel&) = delete;

  // The latest initialised model; nullptr when none lives.
  static XUserModel* Ins();
  // True on the streamer's client: the model's IsAnchor, or true without a model (outside the
  // live room, the battle is its own authority).
  static bool IsAnchorClient();

  std::string Token;
  std::int32_t UserId = 0;
  std::string OpenID;
  std::string OldOpenID;
  std::map<std::int32_t, XServerData::PlayerInfo> m_players;
  std::vector<std::int32_t> m_wantPlays;
  std::vector<std::int32_t> m_wantIcons;
  std::map<std::int32_t, std::shared_ptr<engine::Texture2D>> m_playerIcons;
  XServerData::User User;
  std::vector<XServerData::Prop> Props;
  XServerData::Info Info;
  XServerData::GameData GameData;

  // The room model's room id.
  std::string RoomId() const;
  void RoomId(const std::string& roomId);
  // This client is the streamer's: the room state has named a creator and it is this user.
  bool IsAnchor() const;
  bool IsPlayer() const { return !IsAnchor(); }
  // A token, a user id and the host account of the last verified sign-in.
  bool IsLogin() const;

  // Becomes Ins and reads the stored sign-in.
  void Init();
  // Asks for the information of every player wanted since the last update, in one request.
  void Update();
  // The avatar downloads, for the life of the world object that runs it (which stops it
  // before the model goes).
  engine::Routine IUpdate();
  // One avatar download.
  engine::Routine GetImage(std::int32_t id);

  void OnResp(const RespLobbySignin& resp);
  void OnResp(const RespSignGuest& resp);
  void OnResp(const RespSignVerifyOpenId& resp);

  // The viewer's cards from the live-room server, by the rules the main server's numbers
  // pass (shooter/core/data/Holdings.h): at most the row limit of cards (engine::RowLimit),
  // and a count below 0 is not taken (a warning; the card keeps the count it had, and a card
  // not held before is not added). `what` names the answer or notice in the warnings.
  // The sign-in's cards replace the held ones.
  void SetProps(const std::vector<XServerData::Prop>& props, const std::string& what);
  // Each update replaces the first held card of its id; one of an id not held is appended
  // when `append` (while fewer than the row limit are held), else dropped.
  void UpdateProps(const std::vector<XServerData::Prop>& updates, bool append, const std::string& what);

  void AddPlayerInfo(const XServerData::PlayerInfo& info);
  void AddPlayersInfo(const std::vector<XServerData::PlayerInfo>& infos);
  const XServerData::PlayerInfo* GetPlayerInfo(std::int32_t id) const;
  engine::Texture2D* GetPlayerIcon(std::int32_t id) const;
  void WantPlayerInfo(std::int32_t id);
  void WantPlayerIcon(std::int32_t id);
  bool IsSelf(std::int32_t id) const;
  // Hides the button; for another user asks the host whether they are friends and shows the
  // button when they are not.
  void IsFriend(std::int32_t id, const std::string& openId, std::function<void(bool visible)> button);
  void AddFriend(std::int32_t id);
  const XServerData::Item* GetItemData(std::int32_t itemId) const;
  std::int32_t GetPropPrice(std::int32_t itemId) const;
  // Forgets the token (stored and in memory); the next start signs in again.
  void DeleteUser();
};

}  // namespace XGame
