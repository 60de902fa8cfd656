// Writes the seed corpus of every fuzz target from the project's own fixtures: the shipped
// and test tables (encoded by protoc at build time), the demo content built by mkcontent,
// the scene documents and UI packages of the games, the host simulator's scripts, the
// formatting cases, the image decoder's test pictures, the documents that tests write in
// their code (asset files, battle layouts), and, for the wire formats whose fixtures live in
// test code, messages of the same shapes written with the project's own encoders.
//
//   fuzz_make_seeds OUT SOURCE_DIR TABLES_DIR FIXTURE_TABLES_DIR CONTENT_DIR IMAGES_DIR
//
// OUT/<target>/ receives one file per seed.
#include <google/protobuf/text_format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/avatar_messages/messages.h"
#include "betting_b/common/Protocol.h"
#include "engine/core/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Base64.h"
#include "shooter/config/ConfigSchema.h"
#include "fuzz/MessageCatalogue.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/net/XNetHelper.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/TypeParser.h"

namespace fs = std::filesystem;
using betting_b::Bytes;
using betting_b::Protocol;

namespace {

// main sets this once, before the first generator runs, and Seed writes below it. Nothing may call
// Seed before that assignment, since the path is relative to this folder.
fs::path out;

// Reads the whole file in binary mode, so table, bundle and image bytes arrive unchanged. A file
// that can't be opened gives an empty string rather than an error, so a caller that depends on the
// content has to notice that itself.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the target's folder on first use, so a target without seeds gets no folder. The file is
// truncated: a second seed with the same target and name replaces the first, which is why callers
// add numbers or suffixes to keep names apart within one target.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
  fs::create_directories(out / target);
  std::ofstream file(out / target / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// Views the vector's memory as characters and hands it to the overload above. The view only has to
// last for that call, so temporaries such as the result of Package::encode can be passed.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  Seed(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Searches the folder and everything below it. The extension includes its dot, is compared
// case-sensitively and covers just the last suffix: "a.prefab.json" has the extension ".json", so
// callers that want a longer suffix filter the names themselves. A folder that doesn't exist gives
// an empty list.
std::vector<fs::path> Files(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  // Directory iteration has no defined order. Sorting keeps numbered seeds such as catalog-1 on
  // the same file from one run to the next, as long as the set of files stays the same.
  std::sort(files.begin(), files.end());
  return files;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// ----- Pomelo: the shapes of the client tests' server traffic

const char* const kHandshakes[] = {
    R"({"code":200,"sys":{"heartbeat":10,"dict":{"connector.entryHandler.enter":1,"area.handler.bet":2},"protos":{"version":3}},"user":{"name":"x"}})",
    R"({"code":200})",
    R"({"code":501})",
    R"({"code":500,"sys":{}})",
};
// PomeloSeeds picks these by index, so their order matters: number 3 is text that is not JSON and
// number 4 an empty object. New bodies belong at the end.
const char* const kBodies[] = {R"({"phase":1})", R"({"name":"%E7%B3%BB","s":"a+b"})", R"({"code":200,"n":2})",
                               "not json", "{}"};

Bytes Text(std::string_view text) { return Protocol::strencode(text); }

void PomeloSeeds() {
  using Package = Protocol::Package;
  using Message = Protocol::Message;
  // The arguments are id, type, whether the route is a number, the route, and the body. Numeric
  // routes 1 and 7 differ in that the first handshake's dictionary assigns 1 but not 7. Responses
  // carry no route, hence the monostate, and are told apart by id. Id 300 is too large for a
  // single byte.
  std::vector<Bytes> messages = {
      Message::encode(0, Message::TYPE_PUSH, false, std::string("onPhaseChange"), Text(kBodies[0])),
      Message::encode(0, Message::TYPE_PUSH, true, std::int64_t{1}, Text(kBodies[1])),
      Message::encode(0, Message::TYPE_PUSH, true, std::int64_t{7}, Text(kBodies[4])),
      Message::encode(2, Message::TYPE_RESPONSE, false, std::monostate{}, Text(kBodies[2])),
      Message::encode(1, Message::TYPE_RESPONSE, false, std::monostate{}, Text(kBodies[3])),
      Message::encode(300, Message::TYPE_REQUEST, false, std::string("area.handler.bet"), Text(kBodies[4])),
      Message::encode(0, Message::TYPE_NOTIFY, false, std::string("chat.handler.say"), Text(R"({"t":"hi"})")),
  };
  int n = 0;
  for (const auto& m : messages) {
    // The number is raised here and reused on the next line, so message-3 is the bare message and
    // data-3 the same bytes wrapped in a data package.
    Seed("pomelo_message", "message-" + std::to_string(++n), m);
    Seed("pomelo_package", "data-" + std::to_string(n), Package::encode(Package::TYPE_DATA, m));
  }
  // Counting restarts, so handshake-N and session-N both belong to the N-th reply of kHandshakes.
  n = 0;
  for (const char* reply : kHandshakes) {
    Bytes handshake = Package::encode(Package::TYPE_HANDSHAKE, Text(reply));
    ++n;
    Seed("pomelo_package", "handshake-" + std::to_string(n), handshake);
    Seed("pomelo_client", "handshake-" + std::to_string(n), handshake);
    // A handshake, then a heartbeat, pushes and responses in one frame.
    std::vector<Bytes> frame = {handshake, Package::encode(Package::TYPE_HEARTBEAT)};
    // The same seven data packages follow each of the four replies, so the traffic also comes
    // after the replies with codes 501 and 500 and after the successful one that has no
    // dictionary.
    for (const auto& m : messages) frame.push_back(Package::encode(Package::TYPE_DATA, m));
    Seed("pomelo_client", "session-" + std::to_string(n), Concat(frame));
  }
  // The reason is plain text with quotation marks in it, not a JSON object, so the kick seed
  // exercises a body that JSON parsing would refuse.
  Bytes kick = Package::encode(Package::TYPE_KICK, Text("bye \"now\""));
  Seed("pomelo_package", "kick", kick);
  Seed("pomelo_client", "kick", kick);
  Seed("pomelo_package", "heartbeat", Package::encode(Package::TYPE_HEARTBEAT));
  // Two complete packages back to back in one buffer, so the reader must use the first package's
  // length to find the start of the second.
  Seed("pomelo_package", "two", Concat({Package::encode(Package::TYPE_HEARTBEAT), kick}));
}

// ----- the main server's messages: every message of the catalogue, as the client packs it

void ShooterMessageSeeds() {
  // The prototype itself is packed and no field is set on it here, so these seeds cover the
  // message numbers and the envelope rather than filled contents. The descriptor's name becomes
  // the file name, which gives one seed per message name.
  for (const auto& [number, prototype] : fuzz::MessagePrototypes()) {
    Seed("shooter_messages", prototype->GetDescriptor()->name(), Msg::Packer::PackMsg(*prototype, number));
  }
}

// ----- the shooter's lobby: records of a 16-bit tag and a 16-bit length (little-endian), the
// answers of a sign-in and of the lobby's requests by their answer type, and taps (tag 0)

void Record(std::string& seed, std::uint16_t tag, std::string_view bytes) {
  // The length is cut to 16 bits while all the bytes are appended, so a record may hold at most
  // 65535 bytes; beyond that a reader would lose its place. Example: tag 0 with 32 taps gives the
  // head 00 00 20 00 and then the 32 bytes, 36 in all.
  const std::uint16_t length = static_cast<std::uint16_t>(bytes.size());
  const char head[4] = {static_cast<char>(tag & 0xFF), static_cast<char>(tag >> 8), static_cast<char>(length & 0xFF),
                        static_cast<char>(length >> 8)};
  seed.append(head, 4);
  seed += bytes;
}
template <class M>
void Answer(std::string& seed, const std::string& text) {
  // The fixture is written in protobuf text format and a text that doesn't parse ends the program,
  // so a renamed field can't quietly turn into a poorer seed. An empty text leaves the message at
  // its defaults. The tag is looked up by name: LoginA is found as "TheLoginA".
  M answer;
  if (!google::protobuf::TextFormat::ParseFromString(text, &answer)) std::abort();
  const auto type = Msg::TypeParser::GetMsgTypeShort("The" + M::descriptor()->name());
  Record(seed, type, answer.SerializeAsString());
}

void ShooterLobbySeeds() {
  // Built once and copied to the front of the other lobby seeds, so each of them starts signed in.
  // The player's amounts set here are the starting point that the later answers change, for
  // example Gem 500 going to 480.
  std::string signIn;
  Answer<Msg::LoginA>(signIn, "");
  Answer<Msg::PlayerInfoA>(
      signIn, R"(info { ID: 7 Name: "seed" Gem: 500 Gold: 1000 Power: 60 Energy: 60 Exp: 10 Lv: 3 ChapterIndex: 5
                 ChapterLevel: 2 NewSignIndex: 1 ReceivedAchProcess: 1 HomeGiftProcess: 1 NextHomeGiftTime: 3600
                 FinishedGuideStep: 100 FightCnt: 4 UnlockedFight: "1,2,3,18" OnHookGoldPerMin: 5 talentLv: 1 })");
  Answer<Msg::AllLeadersA>(signIn, "leaders { id: 1 cfgId: 1 lv: 1 owned: true }");
  Answer<Msg::AllMembersA>(signIn, "members { id: 1 cfgId: 1 lv: 1 owned: true quality: 1 }");
  Answer<Msg::AllSkinA>(signIn, "");
  Answer<Msg::AllEquipmentA>(signIn, "");
  Answer<Msg::AllWorkingInfosA>(signIn, "");
  Seed("shooter_lobby", "sign-in", signIn);

  // The sign-in followed by five answers to lobby requests. The record of taps is added last, and
  // the shop paths below rely on that when they cut it off again.
  std::string lobby = signIn;
  Answer<Msg::ExchangeGoldA>(lobby, "rlt: Success CurGem: 480 CurGold: 1500 NextFreeGoldBoxTime: 3600");
  Answer<Msg::ReceiveHomeGiftA>(lobby, "rlt: Success curGem: 510 homeGiftProcess: 2 nextHomeGiftTime: 7200");
  Answer<Msg::ReceiveNewSignRewardA>(lobby, "rlt: Success newSignRefreshTime: 86400");
  Answer<Msg::ReceiveAchievementRewardA>(lobby, "rlt: Success");
  Answer<Msg::BuyPowerA>(lobby, "rlt: Success curGem: 450 curPower: 60");
  // The lobby's controls in tree order, one after another; then a few paths of taps.
  std::string every;
  // Appends the byte values 0 to 31 one at a time. The first is a zero byte, which is why this is
  // built by character and not from a C string, which would end there.
  for (int i = 0; i < 32; ++i) every += static_cast<char>(i);
  Record(lobby, 0, every);
  Seed("shooter_lobby", "lobby-every-control", lobby);
  // After the notice (its third control closes it), the n-th control of the lobby (every third
  // one: each seed adds seconds to a run's start), then the first few of what that opened.
  for (int first = 3; first < 20; first += 3) {
    // These paths start from signIn rather than lobby, so they hold just two request answers. The
    // loop gives first the values 3, 6, 9, 12, 15 and 18, six seeds in all.
    std::string path = signIn;
    Answer<Msg::ExchangeGoldA>(path, "rlt: Success CurGem: 480 CurGold: 1500");
    Answer<Msg::ReceiveHomeGiftA>(path, "rlt: Success curGem: 510 homeGiftProcess: 2");
    // The braces select the list constructor, so the values are the characters themselves: with
    // first at 3 the record holds the six bytes 2, 3, 0, 1, 2, 3. Controls are counted from 0, so
    // 2 is the third one.
    Record(path, 0, std::string{2, static_cast<char>(first), 0, 1, 2, 3});
    Seed("shooter_lobby", "lobby-path-" + std::to_string(first), path);
  }
  // After the notice and the sign-in calendar (closed), the shop tab, then the n-th control of
  // the shop page (every second one).
  for (int control = 0; control < 12; control += 2) {
    std::string path = lobby;
    // The last record of lobby is a 4-byte head and the 32 bytes of every, so 36 bytes are removed
    // and the sign-in and the five answers remain. Anything appended to lobby after the taps would
    // make this cut land in the wrong place.
    path.resize(path.size() - every.size() - 4);  // without its taps
    Record(path, 0, std::string{2, 1, 14, static_cast<char>(control), 0, 1});
    Seed("shooter_lobby", "shop-path-" + std::to_string(control), path);
  }
}

// ----- the main server's byte stream: a cut byte, then frames of the catalogue's messages,
// enciphered under the program key as the server sends them

void ShooterFrameSeeds() {
  // Collects several frames behind one cut byte of 5, while the seeds with a single message use a
  // cut byte of 0. The frames are joined in the order in which the catalogue yields them, not in
  // the order of the condition below.
  std::string several(1, '\5');
  for (const auto& [number, prototype] : fuzz::MessagePrototypes()) {
    const XGame::Bytes frame = XGame::FrameCodec::Build(Msg::Packer::PackMsg(*prototype, number), XGame::ProgramKey::Get());
    const std::string bytes(frame.begin(), frame.end());
    // The count-and-character constructor is needed for a zero byte: a literal "\0" converted to a
    // string would be empty and the seed would lose its first byte. The same form is used for the
    // other leading bytes in these generators.
    Seed("shooter_main_frames", prototype->GetDescriptor()->name(), std::string(1, '\0') + bytes);
    if (number == Msg::TheBeat || number == Msg::TheOtherLogin || number == Msg::TheMaintainSoon) several += bytes;
  }
  Seed("shooter_main_frames", "several", several);
  // A player record with every amount, then one without a record and one of amounts at 0.
  const auto frame = [](const google::protobuf::Message& answer) {
    const auto type = Msg::TypeParser::GetMsgTypeShort("The" + answer.GetDescriptor()->name());
    const XGame::Bytes built = XGame::FrameCodec::Build(Msg::Packer::PackMsg(answer, type), XGame::ProgramKey::Get());
    return std::string(built.begin(), built.end());
  };
  Msg::PlayerInfoA record;
  if (!google::protobuf::TextFormat::ParseFromString(
          R"(info { ID: 7 Gem: 500 Gold: 1000 Power: 60 Energy: 60 Exp: 10 Lv: 3 WatchPowerAdTimes: 2 })", &record)) {
    std::abort();
  }
  // Calling mutable_info creates the inner record, so this answer carries one with an ID and no
  // amounts set. That differs from the default PlayerInfoA used below, where the record itself is
  // absent.
  Msg::PlayerInfoA zero;
  zero.mutable_info()->set_id(7);
  Seed("shooter_main_frames", "player-record", std::string(1, '\0') + frame(record));
  Seed("shooter_main_frames", "player-records", std::string(1, '\0') + frame(record) + frame(Msg::PlayerInfoA()) + frame(zero));
}

// ----- the live-room server's byte stream: a cut byte, then frames (16-bit big-endian
// lengths) of message bodies: flag, sequence, two bytes, the JSON text or its zlib stream

void LiveFrameSeeds() {
  // Adjacent raw literals join into one JSON text, so a line break between them adds nothing to
  // the message. The first of each pair becomes part of the seed's file name and has to be unique.
  // The entries with id 0 are events, while the others answer a request number.
  const std::pair<const char*, const char*> messages[] = {
      {"frame", R"({"id":0,"event":"f","payload":{"idx":7,"f":{"s":{"c":{"p":"1000:0:-6000","r":[1]},)"
                R"("s":{"i":[{"id":1,"p":"0:0:4000","hp":120}]}},"f":[{"c":"p2","p2":"1,1,1"}]}}})"},
      {"answer", R"({"id":101,"event":"pkgame.ready","payload":{"idx":0}})"},
      {"refusal", R"({"id":102,"event":"pkgame.start","payload":{"error":{"code":7,"message":"refused"}}})"},
      {"ping", R"({"id":0,"event":"ping","payload":{"t":1}})"},
      {"sign-in", R"({"id":103,"event":"lobby.signin","payload":{"user":{"id":6,"gold":900,"roomcard":4},)"
                  R"("props":[{"itemid":11,"itemn":2},{"itemid":14,"itemn":5}]}})"},
      {"user-update", R"({"id":0,"event":"cast.user.update","payload":{"prop_update":[{"itemid":11,"itemn":1},)"
                      R"({"itemid":20,"itemn":3}],"info_update":{"gold":800,"roomcard":3}}})"},
      {"use-items", R"({"id":104,"event":"pkgame.useitems","payload":{"prop_update":[{"itemid":14,"itemn":0}]}})"},
  };
  std::string all(1, '\3');
  for (const auto& [name, text] : messages) {
    // Each text is framed twice, plain and as a zlib stream, under names such as ping and
    // ping-zlib. The seed called all therefore holds fourteen frames in which the two forms
    // alternate.
    for (const bool compressed : {false, true}) {
      const std::string_view json(text);
      const auto plain = std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
      const XGame::Bytes payload = compressed ? XGame::XNetHelper::Compress(plain) : XGame::Bytes(plain.begin(), plain.end());
      // Seven head bytes come before the payload: the flag, a four-byte sequence with the value 1,
      // and two zero bytes. The flag has to match the payload's form, because it is what tells a
      // reader whether to inflate it.
      XGame::Bytes body{static_cast<std::uint8_t>(compressed ? XGame::XServerData::SocketMsg::kCompressed : 0x80), 0, 0, 0, 1, 0, 0};
      body.insert(body.end(), payload.begin(), payload.end());
      XGame::Bytes frame;
      // The length counts the body but not its own two bytes, and must fit 16 bits. For the plain
      // ping the text is 41 bytes, so the body is 48, the length is written as 00 30, the frame is
      // 50 bytes and the seed 51 with its cut byte.
      XGame::XNetHelper::PutBigEndian(frame, static_cast<std::uint32_t>(body.size()), 2);
      frame.insert(frame.end(), body.begin(), body.end());
      const std::string bytes(frame.begin(), frame.end());
      Seed("shooter_live_frames", std::string(name) + (compressed ? "-zlib" : ""), std::string(1, '\0') + bytes);
      all += bytes;
    }
  }
  Seed("shooter_live_frames", "all", all);
}

// ----- tables: position byte, three small player values, the table's bytes

void TableSeed(const fs::path& file) {
  // Only the part before the first dot names the table, while the seed keeps the whole stem. A
  // file "Hero.small.bytes" would be looked up as Hero and stored as Hero.small, so variants of a
  // table stay separate. Without a dot in the stem the whole stem is the table name.
  std::string stem = file.stem().string();
  std::string table = stem.substr(0, stem.find('.'));
  auto position = XGame::ConfigSchema::PositionOf(table);
  // The position byte can't be formed for a name that the schema doesn't list, so such a file
  // gives no seed.
  if (!position) return;
  // The byte holds the position minus one, so position 1 is stored as 0.
  std::string seed(1, static_cast<char>(*position - 1));
  // The values are copied in the machine's own byte order, four bytes each. On a little-endian
  // machine the first is 01 00 00 00. With the position byte, the table's contents begin at offset
  // 13.
  for (std::int32_t v : {1, 2, 3}) seed.append(reinterpret_cast<const char*>(&v), sizeof v);
  seed += ReadFile(file);
  Seed("shooter_tables", stem, seed);
}

// ----- avatar messages: the filled customisation of the wire tests, and each type empty

void AvatarSeeds() {
  Norbrix::AvatarCustomizationData data;
  google::protobuf::TextFormat::ParseFromString(
      R"(faceCustomization: 0.5
         wearableItems { key: 1 value { key: "shirt_01" type: UpperCloth expiredTime: 1700000000000 } }
         facemakup { key: 5 value { key: "lip_02" type: Lipgloss } }
         gender: Male skinColor: 0xFFAABBCC customFacemakeupColors { key: 5 value: 0xFF112233 }
         height: 1.125 sceneItems { key: 2 value { key: "scene_03" } }
         hairColor: 0x80FF0000 resourceVersionCode: 167 eyeColor: 0xFF0000FF liveScene: "live_04")",
      &data);
  Norbrix::AvatarLiveInfo live;
  google::protobuf::TextFormat::ParseFromString(
      R"(faceExpressions: [0.1, 0.5, 1] headPose { x: 1 y: 2 z: 3 w: 1 } cameraFov: 60)", &live);
  // Writes one message in both of its forms. The leading byte is twice the type's index for the
  // binary form and one more for the JSON text: 0 and 1 for the customization, 2 and 3 for live, 4
  // and 5 for hosts. A new type needs the next free index.
  auto both = [](int index, const std::string& name, const google::protobuf::Message& m) {
    Bytes wire = Norbrix::SerializeForWire(m);
    Seed("avatar_messages", name + ".bytes", std::string(1, static_cast<char>(index * 2)) +
                                                 std::string(wire.begin(), wire.end()));
    Seed("avatar_messages", name + ".json", std::string(1, static_cast<char>(index * 2 + 1)) + Norbrix::ToText(m));
  };
  both(0, "customization", data);
  both(1, "live", live);
  // The list message gets a copy of the live record above, so the same values are also read one
  // level deeper, inside a repeated field.
  Norbrix::UnionAvatarLiveInfo hosts;
  *hosts.add_hostavatarliveinfos() = live;
  both(2, "hosts", hosts);
}

// ----- family A: the envelopes of the round tests' recorded round and a login

void FamilyASeeds() {
  auto envelope = [](const std::string& data) { return R"({"error":0,"serverTime":1000,"data":)" + data + "}"; };
  const std::string login = envelope(
      R"({"betPrices":[100,1000,10000],"posStat":{"2":{"total":300,"my":0,"other":300}},"top5Infos":[{"uid":"u1","username":"A"}],"history":[5,0,36]})");
  // One round in order: phase 1 twice while the total on position 2 grows from 300 to 1000, then
  // phase 2 without phase data, then phase 3. There the player's own share appears, and the parts
  // still add up: 100 and 1100 make 1200.
  const std::string pings[] = {
      envelope(R"({"phase":1,"nextTime":5000,"reqTime":1,"phaseData":{"posStat":{"2":{"total":300,"my":0,"other":300}}}})"),
      envelope(R"({"phase":1,"nextTime":4000,"reqTime":2,"phaseData":{"posStat":{"2":{"total":1000,"my":0,"other":1000}}}})"),
      envelope(R"({"phase":2,"nextTime":3000,"reqTime":4})"),
      envelope(R"({"phase":3,"nextTime":9000,"reqTime":6,"phaseData":{"posStat":{"2":{"total":1200,"my":100,"other":1100}}}})"),
  };
  // The three seeds differ only in their first byte, the game number 0, 1 or 2. The login comes
  // first and the pings follow on lines of their own, with no line break after the last one.
  for (int game = 0; game < 3; ++game) {
    std::string round(1, static_cast<char>(game));
    round += login;
    for (const auto& p : pings) round += "\n" + p;
    Seed("family_a_answers", "round-" + std::to_string(game), round);
  }
  // Written out instead of built with envelope, because a refusal has an error text and null data,
  // and envelope always states error 0.
  Seed("family_a_answers", "refused", std::string(1, '\1') + R"({"error":501,"errorMsg":"expired","data":null})");
}

// ----- Ludo's lobby: the lobby tests' desk and store frames, with taps on its buttons

void LudoLobbySeeds() {
  // The desk lists player 5, who is also its creator, beside player 9. The sessions below refer to
  // these ids: 9 quits in one and 5 changes seat in another, so changing them here means changing
  // those too.
  const std::string desk =
      R"({"event":"audiopk.watchjoin","id":100,"payload":{"states":{"creator":5,"cost":50,"gametype":2,"playern":2},)"
      R"("players":[{"id":9,"idx":1,"nick":"nine"},{"id":5,"idx":2,"nick":"me"}]}})";
  // The four items differ in what the store has to handle: expires is -1, 72 or a large number,
  // item 30002 has no used entry and a cost of 50, and the list is not sorted by priority.
  const std::string store =
      R"({"event":"audiopk.transfer","id":101,"payload":{"eventname":"store.list","tasteids":[30002],"list":[)"
      R"({"id":30001,"type":3,"used":1,"name":"board_a","priority":3,"costn":0,"costtype":1,"costid":1,"expires":-1},)"
      R"({"id":10001,"type":1,"used":0,"name":"die_a","priority":1,"costn":0,"costtype":1,"costid":1,"expires":-1},)"
      R"({"id":30002,"type":3,"name":"board_b","priority":1,"costn":50,"costtype":1,"costid":2,"expires":72},)"
      R"({"id":20001,"type":2,"used":0,"name":"token_a","priority":1,"costn":0,"costtype":1,"costid":1,"expires":1700003600}]}})";
  // A session is a list of lines played in order. A line that starts with "> " names a button to
  // tap and the others are server frames. Each session opens with the desk frame, and in the shop
  // session the store frame comes after the tap on btn_shopnew and before the first tap on an
  // item.
  const std::map<std::string, std::vector<std::string>> sessions{
      {"desk", {desk, R"({"event":"audiopk.join","id":0,"payload":{"player":{"id":7,"idx":3}}})",
                R"({"event":"audiopk.quit","id":0,"payload":{"playerid":9}})"}},
      {"shop", {desk, "> btn_shopnew", store, "> shopItem(Clone)", "> btn_right", "> btn_huang", "> btn_left", "> btn_huang", "> btn_closeDetail",
                "> toggle2", "> shopItem(Clone)", "> btn_huang", "> toggle3",
                "> shopItem(Clone) 1", "> btn_closeDetail", "> btn_close"}},
      {"rules", {desk, "> btn_modify", "> toggle2", "> btn_add", "> btn_add", "> btn_dec", "> btn_start_new",
                 R"({"event":"audiopk.changerule","id":102,"payload":{"states":{"creator":5,"cost":500,"gametype":3}}})"}},
      {"seats", {desk, "> btn_join", R"({"event":"audiopk.sitdown","id":103,"payload":{"players":[{"id":5,"idx":1}]}})",
                 "> close 1", "> btn_exit", "> btn_help", "> toggle2", "> guanbi"}},
  };
  for (const auto& [name, lines] : sessions) {
    std::string seed;
    // Every line ends with a line break, the last one too, so taps and frames can be split apart
    // by line. This only works while no frame contains a line break itself.
    for (const auto& line : lines) seed += line + "\n";
    Seed("ludo_lobby", name, seed);
  }
}

// ----- stored preferences: files written by the store itself, with the shooter's protected
// values and key register

void PrefsSeeds() {
  // A scratch folder inside the output folder. It must be gone by the end of this function, or the
  // summary in main would list it as if it were a fuzz target.
  const fs::path folder = out / ".prefs";
  fs::create_directories(folder);
  // Load ties the store to the scratch folder, so it has to come before the values are set and
  // saved. The store is shared by the whole process, and the values set through ShooterPrefs and
  // ExPrefs are meant to end up in the same file.
  engine::Prefs::Load(folder.string());
  engine::Prefs::SetFloat("music_volume", 0.5f);
  engine::Prefs::SetFloat("sound_volume", 1.0f);
  engine::Prefs::SetInt("game_trelk_env", 2);
  engine::Prefs::SetString("userOpenid", "seed");
  XGame::ShooterPrefs::SetInt("GuideIndex", 100);
  XGame::ExPrefs::SetInt("Gold", 1000);
  XGame::ExPrefs::SetLong("NextGiftTime", 1700000000);
  XGame::ExPrefs::SetFloat("Rate", 0.25f);
  XGame::ExPrefs::SetString("LastLoginID", "7");
  // The file is read back right after this, and ReadFile would turn a missing file into an empty
  // seed, so a failed save ends the program instead.
  if (!engine::Prefs::Save()) std::abort();
  Seed("stored_prefs", "written", ReadFile(folder / engine::Prefs::kFileName));
  fs::remove_all(folder);
  // A small file in plain form, with one value each of the types float, int and string and a
  // negative number among them. It doesn't depend on what the store writes.
  Seed("stored_prefs", "by-hand", R"({"music_volume":{"float":0.75},"coins":{"int":-7},"name":{"string":"x"}})");
}

// ----- face scans: the generator tests' shape, 106 keypoints of a face measured half-way in
// every range, with and without the classification records

void FaceScanSeeds() {
  // All 106 points start at (0, 0) and the two helpers set one coordinate at a time, so a point
  // that needs both appears twice: x(90, 37) and y(90, 72) together give point 90 at (37, 72).
  // Coordinates not named below stay 0.
  std::vector<std::pair<float, float>> p(106, {0.0f, 0.0f});
  auto x = [&](int i, float v) { p[static_cast<std::size_t>(i)].first = v; };
  auto y = [&](int i, float v) { p[static_cast<std::size_t>(i)].second = v; };
  x(32, 100), y(0, 200), y(32, 200), x(27, 92.5f), x(83, 27.75f), x(105, 45), x(55, 20), x(58, 20), y(73, 4.8f),
      y(76, 4.8f), x(90, 37), x(19, 30), y(49, 40), y(82, 132), y(83, 132), y(46, 134), y(84, 72), y(90, 72), y(93, 26),
      y(102, 33.6f), y(87, 100), y(98, 104.6f);
  // A keypoint is known by its place in this array, so the points must be added in index order and
  // none may be left out. Point 32, for instance, becomes an object with x 100 and y 200.
  nlohmann::json points = nlohmann::json::array();
  for (auto [px, py] : p) points.push_back({{"x", px}, {"y", py}});
  for (const char* gender : {"Male", "Female"}) {
    nlohmann::json scan = {{"faceKeypointLayout", "Sensetime"}, {"facePoints", points}, {"gender", gender}};
    // The plain scan is written before the records are added, since the same object is extended in
    // place. Both hair records are then added for either gender, so each classified scan also
    // holds the record of the other one.
    Seed("avatar_face_scan", std::string("scan-") + gender, scan.dump());
    scan["stBoyHairInfo"] = {{"hair_boy_type_t", 2}};
    scan["stGirlHairInfo"] = {{"hair_girl_length_t", 1}};
    scan["stFaceMustacheInfo"] = {{"mustache_middle_t", 1}, {"mustache_bottom_t", 1}};
    scan["stFaceGlassesInfo"] = {{"glass_type_t", 1}};
    scan["stSkinInfo"] = {{"skin_color_type", 5}};
    Seed("avatar_face_scan", std::string("classified-") + gender, scan.dump());
  }
}

// ----- Ludo: the shapes of the shell tests' game server frames and account answers

void LudoSeeds() {
  // Each entry becomes one seed with a frame per line. The error lines vary the form on purpose of
  // coverage: the code is a number, a text or has no message beside it, and one error sits inside
  // the payload instead of beside it.
  const std::map<std::string, std::vector<std::string>> frames{
      {"notices",
       {R"({"event":"radio","id":0,"payload":{"type":2,"msg":"a%20b+c%E6%97%A5"}})",
        R"({"event":"radio","id":0,"payload":{"type":1,"msg":"x","times":3}})",
        R"({"event":"cast.notice","id":0,"payload":{"content":"hello"}})",
        R"({"event":"emergency","id":0,"payload":{"shieldactivation":1}})",
        R"({"event":"board","id":0,"payload":{"type":1,"msg":"m"}})",
        R"({"event":"cast.user.update","id":0,"payload":{"gold":{"gold":7},"nick":"n","gift_daily":"first","gift_gold":5}})",
        R"({"event":"x","id":0,"payload":{"info_update":{"gold":10,"roomcard":2,"gvp":1},"item_update":[],"default_notice":[{"content":"d"}]}})",
        R"({"event":"ping","id":0,"payload":{"pingtime":1800000000000,"servertimestamp":1700000000}})"}},
      {"signin",
       {R"({"event":"lobby.signin","id":100,"payload":{"user":{"id":5,"nick":"n"},"shield":1,"gamevers":{"ludo":"1"},"infos":{"gameid":"audiopk","roomid":"r1","deskid":4}}})",
        R"({"event":"signin","id":101,"payload":{"gamename":"audiopk"}})",
        R"({"event":"gameicon","id":102,"payload":{"list":[1,2]}})",
        R"({"event":"signout","id":0,"payload":{}})"}},
      {"errors",
       {R"({"event":"lobby.signin","id":100,"error":{"code":11,"message":"bad"}})",
        R"({"event":"e","id":0,"error":{"code":3,"message":"8"}})",
        R"({"event":"e","id":0,"error":{"code":"12","message":"gvp4"}})",
        R"({"event":"e","id":0,"error":{"code":9999}})",
        R"({"event":"x","id":5,"payload":{"error":{"message":"tip"}}})"}},
      {"match",
       {R"({"event":"audiopk.rollstart","id":0,"payload":{"playerid":6,"eventcount":1}})",
        R"({"event":"audiopk.roll","id":0,"payload":{"playerid":6,"dice":3,"eventcount":2}})",
        R"({"event":"audiopk.move","id":0,"payload":{"playerid":6,"chessid":2,"step":3,"path":[13,14,15],"eventcount":3}})",
        R"({"event":"audiopk.syncinfo","id":104,"payload":{"state":1,"deskinfo":{"desk":{"turnid":6,"eventcount":4,"state":"playing"}}}})"}},
  };
  for (const auto& [name, lines] : frames) {
    std::string seed;
    for (const auto& line : lines) seed += line + "\n";
    Seed("ludo_frames", name, seed);
  }
  int n = 0;
  // Besides a complete answer these hold a lifetime without a token, a number where the token
  // should be text, text that is not JSON, and two shapes of error.
  for (const char* answer : {R"({"token":"T0K3N-fixture-4711","expires_in":7200})", R"({"expires_in":5})", R"({"token":42})",
                             "not json at all", R"({"code":5,"errmsg":"x"})", R"({"error":{"code":11,"message":"bad"}})"}) {
    Seed("ludo_account", "answer-" + std::to_string(++n), answer);
  }
}

// ----- family B: route bodies and phoenix answers of the shapes the games' tests and the
// loopback server use

void FamilyBSeeds() {
  const std::string greedyLogin =
      R"({"code":200,"user":{"uid":"u-42","username":"viewer","diamond":5000},"roomInfo":{"status":1,"nextts":1766800000123,)"
      R"("phaseData":{"pos":3,"topRewardPlayers":[{"username":"top","reward":900,"avatar":"http://127.0.0.1:9/a.png"}],"otherReward":40},)"
      R"("historyUnit":[3,5,1],"sysBanker":{"name":"banker","bet":200000},"bet":{"1":{"my":0,"total":100}}},"rewardDiamond":0,)"
      R"("minForceUpdateVersion":"0.0.1","betMax":100000,"multis":[5,5,5,5,10,15,25,45],"taskUrl":"https://pages.test/task",)"
      R"("ruleUrl":"https://pages.test/rule/{0}","rankingUrl":"https://pages.test/rank","exchangeShopUrl":"https://pages.test/shop",)"
      R"("taskCount":1,"taskStatus":false,"score":10})";
  // Each line is a route, a tab and the JSON body. The tab stands in an ordinary literal because a
  // raw literal would keep the backslash and the letter. The bets agree with one another: another
  // player's 900 on unit 4 and the player's own 50 give the 950 that is repeated at the
  // settlement.
  const std::string greedyRound[] = {
      "connector.entryHandler.enter\t" + greedyLogin,
      "onPhaseChange\t" R"({"code":200,"status":2,"nextts":1766800020123,"phaseData":{"pos":5}})",
      "onOtherBetChange\t" R"({"code":200,"totalBet":[{"unit":4,"bet":900}],"bets":[{"uid":"u-5","unit":4,"bet":900}]})",
      "onBetChange\t" R"({"code":200,"unit":"4","uid":"u-42","bet":50,"totalBet":50,"unitTotalBet":950})",
      "onPhaseChange\t" R"({"code":200,"status":3,"nextts":1766800026123,"phaseData":{"pos":5,"bet":{"4":{"my":50,"total":950}},"my":{"reward":500},)"
      R"("topRewardPlayers":[{"uid":"u-5","username":"w","rewardCoin":2250}],"maxRewardUsers":[{"username":"w","bet":1,"reward":2}],"otherReward":7}})",
      "onTaskStatus\t" R"({"code":200,"taskCount":2,"taskStatus":true})",
      "data.dataHandler.getRanking\t" R"({"code":200,"list":[{"rank":1,"uid":"u-1","username":"a","score":9}],"my":{"rank":101},"restSeconds":3700})",
      "onPhaseChange\t" R"({"code":200,"status":1,"nextts":1766800046123,"phaseData":{"pos":5}})",
  };
  std::string greedy;
  for (const std::string& line : greedyRound) greedy += line + "\n";
  // The leading byte selects the game: 0 and 1 receive the same round, and 2 the horse round
  // below.
  Seed("famb_routes", "greedy-round", std::string(1, '\0') + greedy);
  Seed("famb_routes", "carnival-round", std::string(1, '\1') + greedy);
  // Kept apart because it is spliced into the phase message below. Horses 2 and 4 share the
  // shortest time, 8000, and that message names horse 2 as the first, so the ranking contains a
  // tie at the top.
  const std::string ranking =
      R"([{"index":1,"time":9000,"easing":"easing1"},{"index":2,"time":8000,"easing":"easing2"},{"index":3,"time":9500,"easing":"easing3"},)"
      R"({"index":4,"time":8000,"easing":"easing4"},{"index":5,"time":8500,"easing":"easing5"},{"index":6,"time":12000,"easing":"easing6"}])";
  const std::string horseRound[] = {
      "connector.entryHandler.enter\t" R"({"code":200,"user":{"uid":"u-42","diamond":5000},"roomInfo":{"status":1,"nextts":1766800000123,)"
      R"("phaseData":{"topRewardPlayers":[{"uid":"u-9","username":"top","avatar":"","rewardCoin":900}],"otherReward":40},)"
      R"("historyUnit":[{"index":3,"score":120}],"bet":{"1":{"my":0,"total":100}}},"rewardDiamond":0,"minForceUpdateVersion":"0.0.1",)"
      R"("betMax":100000,"hrScore":[{"scoreMin":0,"scoreMax":99,"multi":5.5}],"taskCount":1,"taskStatus":false,"taskUrl":"https://pages.test/task"})",
      "onBetChange\t" R"({"code":200,"unit":"2","uid":"u-other","bet":50,"totalBet":70,"unitTotalBet":300})",
      "onPhaseChange\t{\"code\":200,\"status\":2,\"nextts\":1766800020123,\"phaseData\":{\"startTime\":1766800000123,"
      "\"raceResult\":{\"ranking\":" + ranking + ",\"firstHorseInfo\":{\"index\":2,\"score\":300}}}}",
      "onPhaseChange\t" R"({"code":200,"status":3,"nextts":1766800026123,"phaseData":{"firstHorseId":2,"bet":{"2":{"my":9,"total":9}},"topRewardPlayers":[{"uid":"a"}]}})",
  };
  std::string horse;
  for (const std::string& line : horseRound) horse += line + "\n";
  Seed("famb_routes", "horse-round", std::string(1, '\2') + horse);

  // One session of answers: monster 3 at 800 of 1000, then monster 4 at full health after a win,
  // then monster 3 again in another room. The errors come last, once alone and once with a
  // negative code and a balance beside it.
  const std::string phoenix[] = {
      R"({"status":"ok","serverTime":1,"error":0,"user":{"uid":"p-1","diamond":1000000,"token":"t"},"monsterInfo":{"index":3,"currentHP":800,"totalHP":1000},)"
      R"("roomInfo":{"collectUnit":4,"rewardRate":1,"roomId":100},"minForceUpdateVersion":"0.0.1","collectAmount":30,)"
      R"("lineConfig":[{"line":1,"place1":1,"place2":1,"place3":1,"place4":1,"place5":1}],"unitConfig":[{"row":0,"unit1":"unit001","unit60":"unit008"}],)"
      R"("roomConfig":[{"key":"monster1","bet":100,"totalHP":1000,"type":1}]})",
      R"({"error":0,"monsterInfo":{"index":4,"currentHP":1000,"totalHP":1000},"slotResult":{"rewardDiamond":10800,)"
      R"("rewardDetails":[{"line":1,"reward":10800,"sameUnitCount":3}],"rowIndex":[2,2,2,26,15],"isBigWin":true},"user":{"diamond":997300},)"
      R"("roomInfo":{"collectUnit":6,"rewardRate":2,"roomId":100}})",
      R"({"error":0,"monsterInfo":{"index":3,"currentHP":700,"totalHP":1000},"roomInfo":{"collectUnit":5,"rewardRate":1,"roomId":1000}})",
      R"({"error":0,"history":[{"history":{"settlement":[{"uid":"p-2","username":"other","damage":300,"reward":900}],)"
      R"("deathTime":86400000,"createTime":0,"totalHP":1000},"my":{"damage":100,"reward":300}}]})",
      R"({"error":1002})",
      R"({"error":-2002,"user":{"diamond":4321}})",
  };
  std::string answers;
  for (const std::string& line : phoenix) answers += line + "\n";
  Seed("phoenix_answers", "session", answers);
}

// ----- host messages: the host simulator's scripts, as lines of object, method, argument

void HostMessageSeeds(const fs::path& source) {
  // Counts the scripts in sorted order, so a new script in the middle shifts the numbers of those
  // after it.
  int n = 0;
  for (const auto& script : Files(source / "tools/hostsim/demo", ".hostsim")) {
    std::istringstream lines(ReadFile(script));
    std::string seed, line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string command, a, b, c;
      // Words are split at white space, so an argument can't contain spaces; a fifth word and any
      // after it are dropped. Words missing from a short line stay empty, and lines with other
      // commands add nothing to the seed.
      words >> command >> a >> b >> c;
      if (command == "send") {
        // The second tab is written only when there is an argument. "send Obj Do 5" gives Obj, Do
        // and 5 separated by tabs, while "send Obj Do" ends right after Do.
        seed += a + "\t" + b + (c.empty() ? "" : "\t" + c) + "\n";
      } else if (command == "load-game") {
        // The scripts' placeholder for the content server is replaced by a fixed local address.
        // The braces are escaped because they are repetition marks in a regular expression. The
        // words then go into the JSON text as they are, so they must not contain quotation marks
        // or backslashes.
        b = std::regex_replace(b, std::regex("\\{content\\}"), "http://127.0.0.1:9");
        seed += "NativeBridge\tLoadGame\t{\"gameName\":\"" + a + "\",\"gameContentCatalog\":\"" + b +
                "\",\"gameEntryScene\":\"" + c + "\"}\n";
      } else if (command == "unload") {
        seed += "NativeBridge\tUnloadCurrentScene\n";
      }
    }
    Seed("host_messages", "script-" + std::to_string(++n), seed);
  }
  Seed("host_messages", "resolution", "NativeBridge\tSetRenderingResolution\t{\"width\":720,\"height\":1280}\n");
}

// ----- documents that tests write in their code: each raw string literal of a test source
// that is a JSON object or array

std::vector<std::string> TestDocuments(const fs::path& file) {
  // Scans the source as text and does not parse C++. It returns the literals in the order of the
  // file, and none for a file that can't be read or has no JSON in it.
  std::vector<std::string> documents;
  const std::string text = ReadFile(file);
  for (std::size_t at = text.find("R\""); at != std::string::npos; at = text.find("R\"", at + 2)) {
    const std::size_t open = text.find('(', at + 2);
    // A raw literal's delimiter has at most 16 characters and the R and the quotation mark take 2
    // more, so the parenthesis is at most 18 characters on. If it is farther away, this is an
    // ordinary string that happens to follow an R.
    if (open == std::string::npos || open - at > 18) continue;
    // Builds the closing mark from the delimiter: a literal opened with R"json( ends at )json",
    // and one without a delimiter at )". A plain )" inside a literal with a delimiter therefore
    // doesn't end it.
    const std::string close = ")" + text.substr(at + 2, open - at - 2) + "\"";
    const std::size_t end = text.find(close, open);
    if (end == std::string::npos) break;
    std::string literal = text.substr(open + 1, end - open - 1);
    // Plain text, numbers and other literals that are not an object or array are left out. The
    // source text itself is kept rather than a rewritten document, so its spacing and number forms
    // reach the seed.
    if (auto document = engine::ParseJson(literal); document && document->is_structured()) {
      documents.push_back(std::move(literal));
    }
    // The search goes on from the closing mark, so an R followed by a quotation mark inside the
    // literal isn't taken for another opening.
    at = end;
  }
  return documents;
}

// Asset files: one kind byte (mesh, material, sprite, sprite sheet, clip, skeleton, state
// graph; 7 the texture), then the file. The tests' documents are tried as every kind.
void AssetSeeds(const fs::path& source, const fs::path& images) {
  int n = 0;
  for (const char* test : {"engine/render/tests/MeshTest.cpp", "engine/render/tests/RenderableTest.cpp",
                           "engine/render/tests/SpriteTest.cpp", "engine/render/tests/ComponentsTest.cpp",
                           "engine/anim/tests/DocumentTest.cpp", "engine/anim/tests/MachineTest.cpp",
                           "engine/anim/tests/SkeletonTest.cpp", "engine/anim/tests/ContentAnimationTest.cpp",
                           "engine/anim/tests/ClipPlayerTest.cpp", "engine/content/tests/AssetFieldTest.cpp"}) {
    for (const std::string& document : TestDocuments(source / test)) {
      // One count runs through all the test sources, and a document keeps its number for its seven
      // seeds: doc-4-kind-0 to doc-4-kind-6 hold the same document behind different kind bytes.
      ++n;
      for (char kind = 0; kind < 7; ++kind) {
        Seed("engine_assets", "doc-" + std::to_string(n) + "-kind-" + std::to_string(kind), std::string(1, kind) + document);
      }
    }
  }
  for (const auto& file : Files(source / "betting_b/common/tests/fixtures", ".json")) {
    const std::string name = file.filename().string();
    // Kind 3 is the sprite sheet, counting from 0 in the order mesh, material, sprite, sprite
    // sheet. These files are known by name to be sheets, so they aren't tried as the other kinds.
    if (name.ends_with(".spritesheet.json")) Seed("engine_assets", name, std::string(1, '\3') + ReadFile(file));
  }
  for (const char* extension : {".png", ".jpg"}) {
    for (const auto& file : Files(images, extension)) {
      Seed("engine_assets", "texture-" + file.filename().string(), std::string(1, '\7') + ReadFile(file));
    }
  }
}

// Avatar data assets: every document of the sample avatar content and of the avatar tests'
// sources that names its kind, the sample's item and backdrop templates, and the assets the
// sample has none of: a face preset of each type, item animations with their clip inline, a
// backdrop of the other kind name.
void AvatarDocumentSeeds(const fs::path& source) {
  // True for a JSON object that has both a kind and a name. The checks run in this order because
  // an empty parse result can't be asked for its type, nor a non-object for its members.
  auto isAsset = [](const std::string& text) {
    const auto document = engine::ParseJson(text);
    return document && document->is_object() && document->contains("kind") && document->contains("name");
  };
  for (const auto& file : Files(source / "tools/hostsim/demo/games/avatar", ".json")) {
    const std::string text = ReadFile(file);
    // Prefab files are taken without a kind, unless they lie directly in a folder called
    // templates; there they still get in if they pass isAsset.
    if (isAsset(text) || (file.filename().string().ends_with(".prefab.json") &&
                          file.parent_path().filename() != "templates")) {
      Seed("avatar_documents", file.stem().string(), text);
    }
  }
  int n = 0;
  for (const auto& file : Files(source / "avatar", ".cpp")) {
    // Files has already gone through all of avatar, so this keeps only sources that lie directly
    // in a folder called tests.
    if (file.parent_path().filename() != "tests") continue;
    for (const std::string& document : TestDocuments(file)) {
      if (isAsset(document)) Seed("avatar_documents", "test-" + std::to_string(++n), document);
    }
  }
  Norbrix::AvatarCustomizationData face;
  face.set_gender(Norbrix::Gender::Female);
  face.set_height(1.1f);
  // Fills 63 values that step from -30 to 30 in tens and then start over, nine times: i = 0 gives
  // -30, i = 6 gives 30 and i = 7 gives -30 again. Negative, zero and positive values are all
  // present.
  for (int i = 0; i < 63; ++i) face.add_facecustomization(static_cast<float>(i % 7) * 10.0f - 30.0f);
  const std::string bytes = face.SerializeAsString();
  // The presets are JSON, which can't hold arbitrary bytes in a string, so the serialized message
  // is carried as Base64 text. All seven presets share this one text and differ just in their type
  // and name.
  const std::string base64 =
      engine::text::Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  for (const char* type : {"Face", "Eye", "Nose", "Mouth", "Eyebrow", "All", "DNA"}) {
    Seed("avatar_documents", std::string("preset-") + type,
         nlohmann::json{{"kind", "FacePresetConfig"}, {"name", std::string("preset_") + type}, {"Type", type},
                        {"CustomizationData", base64}}
             .dump());
  }
  // The curve's three keys start with 0, 1 and 2, which matches the clip's length of 2, and the
  // event at 0.5 lies inside it. If the length changes, the keys should be kept within it.
  const nlohmann::json clip = {
      {"name", "wave"},
      {"length", 2},
      {"bindings", {{{"path", ""}, {"property", "position.y"}, {"curve", {{0, 0, 0, 0}, {1, 0.1, 0, 0}, {2, 0, 0, 0}}}}}},
      {"events", {{{"time", 0.5}, {"method", "Fire"}}}}};
  Seed("avatar_documents", "animation",
       nlohmann::json{{"kind", "AvatarAnimationConfig"}, {"name", "anim_wave_001"}, {"AnimClip", clip}, {"Speed", 1.2}}
           .dump());
  // The smaller case: the clip has a name and a length but no bindings or events, and the asset
  // states no Speed, so a reader has to manage without them.
  Seed("avatar_documents", "animation-heart",
       nlohmann::json{{"kind", "AvatarAnimationConfig"}, {"name", "anim_heart_001"}, {"AnimClip", {{"name", "heart"}, {"length", 1}}}}
           .dump());
  Seed("avatar_documents", "backdrop-3d",
       nlohmann::json{{"kind", "AvatarScene3D"}, {"name", "scene_beach"}, {"SceneTemplate", "tmpl_scene_beach"}}.dump());
}

// Battle layouts: the documents of the layout and stage tests.
void LayoutSeeds(const fs::path& source) {
  int n = 0;
  for (const char* test : {"shooter/battle/tests/SceneSettingTest.cpp", "shooter/battle/tests/StageBuilderTest.cpp",
                           "shooter/battle/tests/GameModesTest.cpp", "shooter/battle/tests/PVPMgrTest.cpp",
                           "shooter/battle/tests/SceneMgrTest.cpp"}) {
    for (const std::string& document : TestDocuments(source / test)) {
      // TestDocuments returns only texts that parsed, so the result can be used without a check
      // here. Arrays are passed over and don't use up a number.
      if (engine::ParseJson(document)->is_object()) Seed("battle_layouts", "layout-" + std::to_string(++n), document);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name and six folders make seven.
  if (argc != 7) {
    std::fprintf(stderr, "usage: fuzz_make_seeds OUT SOURCE_DIR TABLES_DIR FIXTURE_TABLES_DIR CONTENT_DIR IMAGES_DIR\n");
    return 2;
  }
  // Must be set before anything below, as both the clean-up and Seed use it.
  out = argv[1];
  const fs::path source = argv[2], tables = argv[3], fixtureTables = argv[4], content = argv[5], images = argv[6];
  // Deletes the whole output folder with everything in it, so seeds whose fixture is gone don't
  // linger. OUT must therefore be a folder kept for this program alone; the argument count is
  // checked first so that a mistyped call deletes nothing.
  fs::remove_all(out);

  PomeloSeeds();
  ShooterMessageSeeds();
  ShooterFrameSeeds();
  ShooterLobbySeeds();
  LiveFrameSeeds();
  // Shipped tables go first. Seeds are named by file stem, so where a fixture table has the same
  // stem, the fixture's seed is the one that stays.
  for (const auto& file : Files(tables, ".bytes")) TableSeed(file);
  for (const auto& file : Files(fixtureTables, ".bytes")) TableSeed(file);
  AvatarSeeds();
  FamilyASeeds();
  LudoSeeds();
  LudoLobbySeeds();
  PrefsSeeds();
  FaceScanSeeds();
  AvatarDocumentSeeds(source);
  FamilyBSeeds();
  HostMessageSeeds(source);
  AssetSeeds(source, images);
  LayoutSeeds(source);

  int n = 0;
  // Numbers instead of file names keep catalogs with the same name in different folders from
  // replacing each other.
  for (const auto& file : Files(content, ".json")) Seed("content_catalog", "catalog-" + std::to_string(++n), ReadFile(file));
  // JSON text: the catalogs and the demo games' documents (the ill-formed forms of strings are
  // the target's regressions, which every run reads beside its seeds).
  n = 0;
  for (const auto& file : Files(content, ".json")) Seed("json_text", "catalog-" + std::to_string(++n), ReadFile(file));
  // The count runs on from the catalogs: after three of them the first document is document-4. The
  // prefix keeps the two groups apart as well.
  for (const auto& file : Files(source / "tools/hostsim/demo/games", ".json")) {
    Seed("json_text", "document-" + std::to_string(++n), ReadFile(file));
  }
  n = 0;
  for (const auto& file : Files(content, ".bundle")) Seed("content_bundle", file.filename().string(), ReadFile(file));
  // A file can go to both targets: scenes/Main.json becomes a UI package seed and a scene
  // document. The content and translate files are kept out of the UI packages, but would still
  // count as scene documents if they lay in a scenes folder.
  for (const auto& file : Files(source / "tools/hostsim/demo/games", ".json")) {
    const std::string name = file.filename().string();
    const std::string folder = file.parent_path().filename().string();
    // Folders whose name ends in "_scenes" hold scene documents only, so the rest of the loop is
    // skipped for them. A folder called just "scenes" doesn't match, having no underscore, and is
    // handled below.
    if (folder.ends_with("_scenes")) {
      Seed("scene_document", name, ReadFile(file));
      continue;
    }
    if (name != "content.json" && !name.starts_with("translate.")) Seed("ui_package", name, ReadFile(file));
    if (folder == "scenes" || name.ends_with(".prefab.json")) Seed("scene_document", name, ReadFile(file));
  }
  // The games' own scenes and templates, whose components the target builds.
  for (const char* games : {"ludo/assets", "shooter/core/content"}) {
    for (const auto& file : Files(source / games, ".json")) {
      const std::string name = file.filename().string();
      // Templates and files in "_scenes" folders are taken by pattern. The two named files match
      // neither pattern and would be missed without their own conditions.
      if (name.ends_with(".prefab.json") || file.parent_path().filename().string().ends_with("_scenes") ||
          name == "AudioMainUI.json" || name == "LudoAudioGameUI.json") {
        Seed("scene_document", name, ReadFile(file));
      }
    }
  }
  for (const auto& file : Files(source / "betting_a", ".json")) Seed("ui_package", file.filename().string(), ReadFile(file));
  // The family-B games' swf data and the fixture of their tests.
  for (const auto& file : Files(source / "betting_b", ".json")) {
    if (file.filename().string().ends_with("_swf.json")) Seed("swf_movies", file.filename().string(), ReadFile(file));
  }
  // The same pictures as the texture seeds of AssetSeeds, but without the kind byte, since here
  // the seed is the image file itself.
  for (const char* extension : {".png", ".jpg"}) {
    for (const auto& file : Files(images, extension)) Seed("image_decode", file.filename().string(), ReadFile(file));
  }

  std::istringstream cases(ReadFile(source / "engine/text/tests/reference/format_cases.tsv"));
  std::string line;
  n = 0;
  while (std::getline(cases, line)) {
    // Empty lines and lines that start with # are passed over without using up a number, so case-N
    // is the N-th real case and not line N of the file. The line break is not part of the seed.
    if (!line.empty() && line[0] != '#') Seed("text_format", "case-" + std::to_string(++n), line);
  }
  // Each entry left in the output folder is a target's folder, so this prints one line per target
  // that received seeds. A target that got none has no folder and doesn't appear, which is how a
  // missing fixture folder shows up.
  for (const auto& entry : fs::directory_iterator(out)) {
    std::printf("%s: %zu seeds\n", entry.path().filename().c_str(),
                static_cast<std::size_t>(std::distance(fs::directory_iterator(entry), fs::directory_iterator())));
  }
  return 0;
}
