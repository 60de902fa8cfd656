/*
 * Keeps the user's identity, cards and shop data, and caches other players' profiles and pictures.
 * Wanted ids gather in two lists: Update turns the profile list into one request, whose answer
 * comes back through AddPlayersInfo, while IUpdate works through the picture list one id at a
 * time. A picture needs the profile first, because its address is in there. The guest and open-id
 * answers store the token and then mark the room ready; the lobby answer fills in the user, cards
 * and game data. Init has to run before Ins gives the model out.
 */
#include "shooter/live/model/XUserModel.h"

#include <algorithm>
#include <optional>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/SecureStore.h"
#include "engine/render/Image.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XSignCmds.h"
#include "shooter/live/sdk/HostCmds.h"

namespace XGame {
namespace {

// Not an owner: Init sets it and the destructor clears it.
XUserModel* g_ins = nullptr;

bool IsWebUrl(const std::string& url) {
  auto lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.starts_with("http://") || lower.starts_with("https://");
}

// One avatar's answer: the picture's bytes, or why there is no picture in it.
std::optional<engine::Bytes> AvatarBytes(const engine::HttpResponse& response, std::string& why) {
  if (!response.Succeeded()) {
    // Only a completed exchange has a status worth naming; otherwise the error text tells what
    // went wrong.
    why = response.outcome == engine::HttpOutcome::Completed ? "status " + std::to_string(response.status)
                                                             : response.error;
    return std::nullopt;
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(response.body.data()),
                                            response.body.size());
  // The kind is judged from the bytes themselves, whatever the address ends in or the server calls
  // it.
  const engine::ImageKind kind = engine::ReadImageInfo(bytes).kind;
  if (kind != engine::ImageKind::Png && kind != engine::ImageKind::Jpeg) {
    why = "not a PNG or JPEG picture";
    return std::nullopt;
  }
  return engine::Bytes(bytes.begin(), bytes.end());
}

}  // namespace

XUserModel::~XUserModel() {
  // A newer model may have taken the pointer through its own Init; the older one must then leave
  // it alone.
  if (g_ins == this) g_ins = nullptr;
}

XUserModel* XUserModel::Ins() { return g_ins; }

bool XUserModel::IsAnchorClient() { return g_ins ? g_ins->IsAnchor() : true; }

std::string XUserModel::RoomId() const { return LiveHooks::Room().RoomId(); }
void XUserModel::RoomId(const std::string& roomId) { LiveHooks::Room().SetRoomId(roomId); }

bool XUserModel::IsAnchor() const {
  const std::int32_t creator = LiveHooks::Room().CreatorId();
  // Without the test for a positive creator, a user id still at 0 would equal an unnamed creator
  // of 0 and pass for the streamer.
  return creator > 0 && UserId == creator;
}

// The stored token belongs to the open id it was verified with, so a changed host account has to
// sign in again. Two empty open ids are equal too, which lets a guest's stored sign-in count.
bool XUserModel::IsLogin() const { return !Token.empty() && UserId >= 1 && OpenID == OldOpenID; }

// OpenID itself is not read here; IsLogin compares whatever it holds with the stored one.
void XUserModel::Init() {
  g_ins = this;
  Token = ShooterPrefs::GetSecret(XConfig::Prefs::Token);
  UserId = ExPrefs::GetInt(XConfig::Prefs::UserId, 0);
  OldOpenID = ExPrefs::GetString(XConfig::Prefs::OpenID, "");
}

void XUserModel::Update() {
  if (m_wantPlays.empty()) return;
  auto req = std::make_shared<ReqPlayersInfo>();
  req->players = m_wantPlays;
  // Emptied on sending, not on the answer: an id whose answer never comes has to be wanted again.
  m_wantPlays.clear();
  XPlayersInfoCmd::New()->Send(req);
}

engine::Routine XUserModel::IUpdate() {
  // Failures are counted per id. With four tries allowed, the first three leave the id at the
  // front, to be tried again before the others, and the fourth removes it.
  std::map<std::int32_t, int> tries;
  for (;;) {
    if (m_wantIcons.empty()) {
      // Gives control back while there is nothing to do; without it the loop would spin forever
      // inside one frame.
      co_await engine::NextFrame{};
      continue;
    }
    const std::int32_t id = m_wantIcons.front();
    engine::Routine image = GetImage(id);
    co_await std::move(image);
    // The list can be emptied during the awaited download, and erasing the first element of an
    // empty vector is undefined.
    if (m_wantIcons.empty()) continue;
    if (m_playerIcons.contains(id)) {
      // Removing the front relies on new ids being added only at the back while the download ran,
      // as WantPlayerIcon does.
      m_wantIcons.erase(m_wantIcons.begin());
    } else if (++tries[id] >= kAvatarTries) {
      m_wantIcons.erase(m_wantIcons.begin());
    }
  }
}

// The outcome is left in m_playerIcons, where IUpdate looks for it; a failure only logs. An
// unknown player ends the routine at once, as there is no address to ask.
engine::Routine XUserModel::GetImage(std::int32_t id) {
  const auto* info = GetPlayerInfo(id);
  if (!info) co_return;
  engine::Log::Warning(engine::text::Format("download player {0} icon", id));
  // Held as the routine's own string, because the profile may be overwritten by AddPlayerInfo
  // during the waits below.
  const std::string url = info->Avatar();
  std::shared_ptr<engine::Texture2D> picture;
  std::string why;
  if (!IsWebUrl(url)) {
    why = "not an http or https address";
  } else {
    auto request = engine::HttpRequest::Get(url);
    request.timeout = AvatarTimeout;
    request.maxBodyBytes = kMaxAvatarBytes;
    // Shared with the callback, so an answer arriving after this routine was stopped still writes
    // into living memory.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    engine::HttpClient::Send(std::move(request), [answer](const engine::HttpResponse& response) { *answer = response; });
    // Only a plain pointer in the awaited temporary: the frame's `answer` keeps it alive.
    const auto* arrived = answer.get();
    co_await engine::WaitUntil([arrived] { return arrived->has_value(); });
    if (std::optional<engine::Bytes> bytes = AvatarBytes(**answer, why)) {
      engine::Task<engine::DecodedImage> decode = engine::DecodeImageAsync(std::move(*bytes));
      engine::DecodedImage decoded = co_await decode;
      picture = std::move(decoded.picture);
      why = std::move(decoded.error);
    }
  }
  if (picture) {
    m_playerIcons[id] = std::move(picture);
  } else {
    engine::Log::Warning(engine::text::Format("download player {0} icon = null", id));
    engine::Log::Info(engine::text::Format("<live> player {0} avatar: {1}", id, why));
  }
}

void XUserModel::OnResp(const RespLobbySignin& resp) {
  // The wallet's amounts are taken by the holdings' rule: one the answer does not give, or
  // gives below 0, keeps what was held.
  const XServerData::User held = User;
  User = resp.user;
  const auto amount = [](std::int32_t& taken, std::int32_t given, std::int32_t kept, const char* what, const char* unit) {
    // The not-sent mark is tested first, so an absent amount never reaches AcceptCount. With 500
    // gold held, an answer of -3 leaves 500.
    if (given == XServerData::SigninUser::kNotSent ||
        !Holdings::AcceptCount(given, std::string("<live> the lobby sign-in: the ") + what + " came with", unit)) {
      taken = kept;
    }
  };
  amount(User.gold, resp.user.gold, held.gold, "gold", "gold");
  amount(User.roomcard, resp.user.roomcard, held.roomcard, "room cards", "room cards");
  UserId = resp.user.id;
  ExPrefs::SetInt(XConfig::Prefs::UserId, UserId);
  ExPrefs::Save();
  // Puts the user among the known players, so the own profile is found like any other and a
  // pending wish for it is dropped.
  AddPlayerInfo(resp.user);
  SetProps(resp.props, "the lobby sign-in");
  Info = resp.infos;
  GameData = resp.gameData;
  LiveHooks::Room().SetLimitMonster(resp.gameData.gameCfg.limitMonster);
  LiveHooks::Room().SetLimitProp(resp.gameData.gameCfg.limitItem);
}

void XUserModel::OnResp(const RespSignGuest& resp) {
  UserId = resp.userid;
  ExPrefs::SetInt(XConfig::Prefs::UserId, UserId);
  Token = resp.token;
  ShooterPrefs::SetSecret(XConfig::Prefs::Token, Token);
  ExPrefs::Save();
  // Comes last, so that whatever readiness sets going finds the id and token already in place.
  LiveHooks::Room().SetReady(true);
}

void XUserModel::OnResp(const RespSignVerifyOpenId& resp) {
  Token = resp.token;
  ShooterPrefs::SetSecret(XConfig::Prefs::Token, Token);
  // Stored beside the token, so that the next Init can tell which host account the token was
  // verified for.
  ExPrefs::SetString(XConfig::Prefs::OpenID, OpenID);
  ExPrefs::Save();
  LiveHooks::Room().SetReady(true);
}

namespace {

bool CountTaken(const XServerData::Prop& card, const std::string& what) {
  return Holdings::AcceptCount(card.itemn, "<live> " + what + ": card " + std::to_string(card.itemid) + " came with",
                               "cards");
}

}  // namespace

void XUserModel::SetProps(const std::vector<XServerData::Prop>& props, const std::string& what) {
  engine::RowLimit rows("<live> " + what + ": the cards");
  const std::size_t n = rows.of(props.size());
  // Built aside, since the loop still reads the held cards in Props; they are replaced only at the
  // end. A held card missing from the answer is gone afterwards.
  std::vector<XServerData::Prop> taken;
  taken.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const XServerData::Prop& card = props[i];
    if (CountTaken(card, what)) {
      taken.push_back(card);
      continue;
    }
    const auto held = std::find_if(Props.begin(), Props.end(),
                                   [&](const XServerData::Prop& prop) { return prop.itemid == card.itemid; });
    // With three of card 7 held, an answer of -1 for it keeps the three; if card 7 was not held,
    // it is left out.
    if (held != Props.end()) taken.push_back(*held);
  }
  Props = std::move(taken);
}

void XUserModel::UpdateProps(const std::vector<XServerData::Prop>& updates, bool append, const std::string& what) {
  engine::RowLimit rows("<live> " + what + ": the cards");
  const std::size_t n = rows.of(updates.size());
  // A second limit, for the held cards: `rows` bounds only this one batch, and repeated batches
  // could otherwise grow Props without end. Were the limit 100 with 100 held, asking for 101 would
  // give 100, which is not more than the present size, so nothing is added.
  engine::RowLimit held("<live> " + what + ": the cards held");
  for (std::size_t i = 0; i < n; ++i) {
    const XServerData::Prop& update = updates[i];
    if (!CountTaken(update, what)) continue;
    const auto it = std::find_if(Props.begin(), Props.end(),
                                 [&](const XServerData::Prop& prop) { return prop.itemid == update.itemid; });
    if (it != Props.end()) {
      *it = update;
    } else if (append && held.of(Props.size() + 1) > Props.size()) {  // one more while under the limit
      Props.push_back(update);
    }
  }
}

void XUserModel::AddPlayerInfo(const XServerData::PlayerInfo& info) {
  m_players[info.id] = info;  // a user's profile is kept as its player information
  // A profile that came by another way needs no request any more.
  std::erase(m_wantPlays, info.id);
}

void XUserModel::AddPlayersInfo(const std::vector<XServerData::PlayerInfo>& infos) {
  for (const auto& info : infos) AddPlayerInfo(info);
}

// The pointer leads into the map: later additions do not move the entry, but a new answer for the
// same id changes what it shows.
const XServerData::PlayerInfo* XUserModel::GetPlayerInfo(std::int32_t id) const {
  const auto it = m_players.find(id);
  return it != m_players.end() ? &it->second : nullptr;
}

// The cache keeps ownership; a later download for the same id may replace the picture and release
// this one.
engine::Texture2D* XUserModel::GetPlayerIcon(std::int32_t id) const {
  const auto it = m_playerIcons.find(id);
  return it != m_playerIcons.end() ? it->second.get() : nullptr;
}

void XUserModel::WantPlayerInfo(std::int32_t id) {
  // Keeps each id once in the coming request. A player already known is asked for again, which
  // refreshes the profile.
  if (std::find(m_wantPlays.begin(), m_wantPlays.end(), id) == m_wantPlays.end()) m_wantPlays.push_back(id);
}

void XUserModel::WantPlayerIcon(std::int32_t id) {
  if (std::find(m_wantIcons.begin(), m_wantIcons.end(), id) == m_wantIcons.end()) m_wantIcons.push_back(id);
}

bool XUserModel::IsSelf(std::int32_t id) const {
  engine::Log::Info(engine::text::Format("是否是自己：{0} {1}", id, UserId));
  return id == UserId;
}

void XUserModel::IsFriend(std::int32_t id, const std::string& openId, std::function<void(bool visible)> button) {
  // Hidden before anything is asked, so the button stays hidden for the user's own id and until
  // the host answers.
  if (button) button(false);
  if (id == UserId) return;
  engine::Log::Info("不是自己");
  auto req = std::make_shared<ReqIsMyFriend>();
  req->openId = openId;
  // The callback is moved into the pending request and runs later, so what it captures has to live
  // until then.
  std::make_shared<XIsMyFriendCmd>()->Send(req, [button = std::move(button)](XServerData::SdkResp& resp) {
    if (button) button(!resp.result);
  });
}

void XUserModel::AddFriend(std::int32_t id) { engine::Log::Info(engine::text::Format("add friend:{0}", id)); }

// The pointer leads into GameData, which the next lobby sign-in replaces, so it should not be
// kept.
const XServerData::Item* XUserModel::GetItemData(std::int32_t itemId) const {
  for (const auto& item : GameData.items) {
    if (item.id == itemId) return &item;
  }
  return nullptr;
}

std::int32_t XUserModel::GetPropPrice(std::int32_t itemId) const {
  const auto* item = GetItemData(itemId);
  // An unknown item costs 0, the same as a free one; GetItemData tells the two apart.
  return item ? item->price : 0;
}

void XUserModel::DeleteUser() {
  // Clearing the token is enough to make IsLogin false; the user id and open id stay as they are.
  Token.clear();
  ShooterPrefs::SetSecret(XConfig::Prefs::Token, "");
  ExPrefs::Save();
}

}  // namespace XGame
