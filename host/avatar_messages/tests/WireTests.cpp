// The bytes of the avatar messages, held against the byte vectors the host relies on and
// against protoc and protobufjs.

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Peers.h"
#include "host/avatar_messages/messages.h"

namespace Norbrix {
namespace {

using testing::FromHex;
using testing::ToHex;

std::string NoBlanks(std::string hex) {
  std::erase(hex, ' ');
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return hex;
}

// One message, the bytes the host expects for it, the same message in protoc's text format
// and as a protobufjs object.
struct WireCase {
  std::string name;
  std::shared_ptr<google::protobuf::Message> message;
  std::string hex;
  std::string protocText;
  nlohmann::json jsObject;
};

template <class M, class Fill>
std::shared_ptr<google::protobuf::Message> Make(Fill fill) {
  auto m = std::make_shared<M>();
  fill(*m);
  return m;
}

std::vector<WireCase> WireCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"EmptyCustomization", Make<AvatarCustomizationData>([](auto&) {}), "", "",
       nlohmann::json::object()},
      {"GenderMale",
       Make<AvatarCustomizationData>([](auto& m) { m.set_gender(norbrix::Male); }),
       "20 01",
       "gender: Male",
       {{"gender", "Male"}}},
      {"FaceCustomizationPacked",
       Make<AvatarCustomizationData>([](auto& m) {
         m.add_facecustomization(0);
         m.add_facecustomization(1);
       }),
       "0A 08 00 00 00 00 00 00 80 3F",
       "faceCustomization: [0, 1]",
       {{"faceCustomization", {0, 1}}}},
      {"NanHeightIsWritten",
       Make<AvatarCustomizationData>([nan](auto& m) { m.set_height(nan); }),
       "3D 00 00 C0 7F",
       "height: nan",
       {{"height", "NaN"}}},
      {"UnionOfFourEmptySlots",
       Make<UnionAvatarLiveInfo>([](auto& m) {
         for (int i = 0; i < 4; ++i) m.add_hostavatarliveinfos();
       }),
       "0A 00 0A 00 0A 00 0A 00",
       "hostAvatarLiveInfos {} hostAvatarLiveInfos {} "
       "hostAvatarLiveInfos {} hostAvatarLiveInfos {}",
       {{"hostAvatarLiveInfos",
         {nlohmann::json::object(), nlohmann::json::object(), nlohmann::json::object(),
          nlohmann::json::object()}}}},
      {"EmptyHeadPose",
       Make<AvatarLiveInfo>([](auto& m) { m.mutable_headpose(); }),
       "12 00",
       "headPose {}",
       {{"headPose", nlohmann::json::object()}}},
      {"CameraFov60",
       Make<AvatarLiveInfo>([](auto& m) { m.set_camerafov(60); }),
       "35 00 00 70 42",
       "cameraFov: 60",
       {{"cameraFov", 60}}},
      {"NegativeInt32TakesTenBytes",
       Make<STBoyHairInfo>([](auto& m) { m.set_hair_boy_type_t(-1); }),
       "08 FF FF FF FF FF FF FF FF FF 01",
       "hair_boy_type_t: -1",
       {{"hairBoyTypeT", -1}}},
      {"WearableTypeOutsideTheEnum",
       Make<WearableInfo>([](auto& m) { m.set_type(static_cast<WearableType>(13)); }),
       "10 0D",
       "type: 13",
       {{"type", 13}}},
      {"CustomizationInFull",
       Make<AvatarCustomizationData>([](auto& m) {
         m.add_facecustomization(0.5f);
         auto& wear = (*m.mutable_wearableitems())[1];
         wear.set_key("shirt_01");
         wear.set_type(norbrix::UpperCloth);
         wear.set_expiredtime(1700000000000);
         auto& makeup = (*m.mutable_facemakup())[5];
         makeup.set_key("lip_02");
         makeup.set_type(norbrix::Lipgloss);
         m.set_gender(norbrix::Male);
         m.set_skincolor(0xFFAABBCC);
         (*m.mutable_customfacemakeupcolors())[5] = 0xFF112233;
         m.set_height(1.125f);
         (*m.mutable_sceneitems())[2].set_key("scene_03");
         m.set_haircolor(0x80FF0000);
         m.set_resourceversioncode(167);
         m.set_eyecolor(0xFF0000FF);
         m.set_livescene("live_04");
       }),
       // As protoc writes it from the text below.
       "0A 04 00 00 00 3F 12 17 08 01 12 13 0A 08 73 68 69 72 74 5F 30 31 10 01 18 80 D0 95 FF"
       " BC 31 1A 0E 08 05 12 0A 0A 06 6C 69 70 5F 30 32 10 05 20 01 28 CC F7 AA FD 0F 32 08 08"
       " 05 10 B3 C4 C4 F8 0F 3D 00 00 90 3F 42 0E 08 02 12 0A 0A 08 73 63 65 6E 65 5F 30 33 48"
       " 80 80 FC 87 08 50 A7 01 58 FF 81 80 F8 0F 62 07 6C 69 76 65 5F 30 34",
       R"(faceCustomization: 0.5
          wearableItems { key: 1
                          value { key: "shirt_01" type: UpperCloth expiredTime: 1700000000000 } }
          facemakup { key: 5 value { key: "lip_02" type: Lipgloss } }
          gender: Male skinColor: 0xFFAABBCC
          customFacemakeupColors { key: 5 value: 0xFF112233 }
          height: 1.125
          sceneItems { key: 2 value { key: "scene_03" } }
          hairColor: 0x80FF0000 resourceVersionCode: 167 eyeColor: 0xFF0000FF
          liveScene: "live_04")",
       {{"faceCustomization", {0.5}},
        {"wearableItems",
         {{"1", {{"key", "shirt_01"}, {"type", "UpperCloth"}, {"expiredTime", "1700000000000"}}}}},
        {"facemakup", {{"5", {{"key", "lip_02"}, {"type", "Lipgloss"}}}}},
        {"gender", "Male"},
        {"skinColor", 0xFFAABBCC},
        {"customFacemakeupColors", {{"5", 0xFF112233}}},
        {"height", 1.125},
        {"sceneItems", {{"2", {{"key", "scene_03"}}}}},
        {"hairColor", 0x80FF0000},
        {"resourceVersionCode", 167},
        {"eyeColor", 0xFF0000FF},
        {"liveScene", "live_04"}}},
  };
}

// Our bytes are the host's bytes, and both protoc and protobufjs write the same message the
// same way and read our bytes back to the same values.
TEST(AvatarWire, SerialisesAsTheHostAndBothPeers) {
  nlohmann::json ops = nlohmann::json::array();
  for (const auto& c : WireCases()) {
    const std::string type = c.message->GetDescriptor()->name();
    ops.push_back({{"op", "encode"}, {"type", type}, {"value", c.jsObject}});
    ops.push_back({{"op", "decode"}, {"type", type}, {"hex", NoBlanks(c.hex)}});
  }
  const nlohmann::json js = testing::Protobufjs(ops);
  ASSERT_EQ(js.size(), ops.size());

  std::size_t i = 0;
  for (const auto& c : WireCases()) {
    SCOPED_TRACE(c.name);
    const std::string type = c.message->GetDescriptor()->name();
    const Bytes ours = SerializeForWire(*c.message);
    EXPECT_EQ(ToHex(ours), c.hex);
    EXPECT_EQ(ToHex(testing::ProtocEncode(type, c.protocText)), c.hex);
    EXPECT_EQ(js[i].value("hex", js[i].dump()), NoBlanks(c.hex));
    EXPECT_EQ(js[i + 1].value("value", nlohmann::json()), c.jsObject);
    // protoc reads our bytes back to what it would write from its own text.
    EXPECT_EQ(ToHex(testing::ProtocEncode(type, testing::ProtocDecode(type, ours))), c.hex);
    // We read them back to an equal message whose bytes are the same again; a number that
    // is not finite is written as held and read as missing.
    std::unique_ptr<google::protobuf::Message> back(c.message->New());
    ParseBytesInto(ours, *back);
    std::unique_ptr<google::protobuf::Message> read(c.message->New());
    read->CopyFrom(*c.message);
    const bool dropped = DropNonFinite(*read);
    EXPECT_TRUE(Equal(*back, *read)) << ToText(*back);
    if (!dropped) {
      EXPECT_EQ(ToHex(SerializeForWire(*back)), c.hex);
    }
    i += 2;
  }
}

// The host builds its own classes from the same file: its name, package and the order of its
// declarations are part of the contract.
TEST(AvatarWire, SchemaFileAsTheHostKnowsIt) {
  const google::protobuf::FileDescriptor* file = AvatarCustomizationData::descriptor()->file();
  EXPECT_EQ(file->name(), "LuAvatar.proto");
  EXPECT_EQ(file->package(), "norbrix");
  std::vector<std::string> messages, enums, entries;
  for (int i = 0; i < file->message_type_count(); ++i)
    messages.push_back(file->message_type(i)->name());
  for (int i = 0; i < file->enum_type_count(); ++i) enums.push_back(file->enum_type(i)->name());
  const google::protobuf::Descriptor* data = AvatarCustomizationData::descriptor();
  for (int i = 0; i < data->nested_type_count(); ++i) {
    EXPECT_TRUE(data->nested_type(i)->options().map_entry());
    entries.push_back(data->nested_type(i)->name());
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Vector2f", "Vector3f", "Vector4f", "AvatarLiveInfo", "UnionAvatarLiveInfo",
                "WearableInfo", "FaceMakeupInfo", "SceneItemConfig", "AvatarCustomizationData",
                "FaceMakeupColor", "ItemInfo", "STGirlHairInfo", "STBoyHairInfo",
                "STFaceMustacheInfo", "STFaceGlassesInfo", "STSkinInfo", "HumanFaceInfo"}));
  EXPECT_EQ(enums, (std::vector<std::string>{"WearableType", "FaceMakeupType", "Gender",
                                             "FaceKeypointLayout"}));
  EXPECT_EQ(entries, (std::vector<std::string>{"WearableItemsEntry", "FacemakupEntry",
                                               "CustomFacemakeupColorsEntry", "SceneItemsEntry"}));
}

TEST(AvatarWire, ZeroBytesAreANewMessage) {
  const auto m = Parse<AvatarCustomizationData>(Bytes{});
  EXPECT_TRUE(Equal(m, AvatarCustomizationData()));
  EXPECT_EQ(Hash(m), Hash(AvatarCustomizationData()));
}

TEST(AvatarWire, RepeatedFloatsTakeBothFormsInTheOrderRead) {
  struct Case {
    const char* hex;
    std::vector<float> values;
  };
  const std::vector<Case> cases = {
      {"0D 00 00 80 3F", {1}},
      {"0D 00 00 80 3F 0A 08 00 00 00 40 00 00 40 40 0D 00 00 80 40", {1, 2, 3, 4}},
      {"0A 04 00 00 00 40 0D 00 00 80 3F 0A 04 00 00 40 40", {2, 1, 3}},
  };
  nlohmann::json ops = nlohmann::json::array();
  for (const auto& c : cases) {
    ops.push_back(
        {{"op", "decode"}, {"type", "AvatarCustomizationData"}, {"hex", NoBlanks(c.hex)}});
  }
  const nlohmann::json js = testing::Protobufjs(ops);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].hex);
    const auto m = Parse<AvatarCustomizationData>(FromHex(cases[i].hex));
    EXPECT_EQ(std::vector<float>(m.facecustomization().begin(), m.facecustomization().end()),
              cases[i].values);
    EXPECT_EQ(js[i]["value"]["faceCustomization"], nlohmann::json(cases[i].values));
  }
  // The live expressions share the rule.
  const auto live = Parse<AvatarLiveInfo>(FromHex("0D 00 00 80 3F 0A 04 00 00 00 40"));
  EXPECT_EQ(std::vector<float>(live.faceexpressions().begin(), live.faceexpressions().end()),
            (std::vector<float>{1, 2}));
}

TEST(AvatarWire, UnionParsesBackToFourEmptySlots) {
  const auto u = Parse<UnionAvatarLiveInfo>(FromHex("0A 00 0A 00 0A 00 0A 00"));
  ASSERT_EQ(u.hostavatarliveinfos_size(), 4);
  for (const auto& slot : u.hostavatarliveinfos()) {
    EXPECT_TRUE(Equal(slot, AvatarLiveInfo()));
  }
}

// The runtime writes a -0 float as its bits; the host writes nothing for it. What we send
// follows the host, while the message in memory keeps its -0.
TEST(AvatarWire, NegativeZeroIsNotSentButKept) {
  AvatarCustomizationData data;
  data.set_height(-0.0f);
  EXPECT_EQ(ToHex(testing::ProtocEncode("AvatarCustomizationData", "height: -0")),
            "3D 00 00 00 80");
  const std::string runtime = data.SerializeAsString();
  EXPECT_EQ(ToHex(Bytes(runtime.begin(), runtime.end())), "3D 00 00 00 80");
  EXPECT_EQ(ToHex(SerializeForWire(data)), "");
  EXPECT_TRUE(std::signbit(data.height()));
  const auto back = Parse<AvatarCustomizationData>(SerializeForWire(data));
  EXPECT_EQ(back.height(), 0.0f);
  EXPECT_FALSE(std::signbit(back.height()));

  // Nested singular floats, and elements of a union, are cleared on the copy too; repeated
  // floats keep their bits, as every writer does.
  UnionAvatarLiveInfo u;
  u.add_hostavatarliveinfos()->set_camerafov(-0.0f);
  auto* slot = u.add_hostavatarliveinfos();
  slot->mutable_headpose()->set_x(-0.0f);
  slot->mutable_headpose()->set_w(1.0f);
  slot->add_faceexpressions(-0.0f);
  EXPECT_EQ(ToHex(SerializeForWire(u)), "0A 00 0A 0D 0A 04 00 00 00 80 12 05 25 00 00 80 3F");
  EXPECT_TRUE(std::signbit(u.hostavatarliveinfos(0).camerafov()));
  EXPECT_TRUE(std::signbit(u.hostavatarliveinfos(1).headpose().x()));

  // protobufjs, checked on its own: it writes a -0 that its caller sets (it writes every
  // member given), and reads the bits back as -0; our wire bytes read as 0 there as well.
  const nlohmann::json js = testing::Protobufjs(nlohmann::json::array({
      {{"op", "encode"}, {"type", "AvatarCustomizationData"}, {"value", {{"height", "-0"}}}},
      {{"op", "decode"}, {"type", "AvatarCustomizationData"}, {"hex", "3d00000080"}},
      {{"op", "decode"},
       {"type", "AvatarCustomizationData"},
       {"hex", NoBlanks(ToHex(SerializeForWire(data)))}},
  }));
  EXPECT_EQ(js[0]["hex"], "3d00000080");
  EXPECT_EQ(js[1]["value"], nlohmann::json({{"height", "-0"}}));
  EXPECT_EQ(js[2]["value"], nlohmann::json::object());
}

// Fields this build does not know (a newer host's, or a known number with another wire type)
// stay with the message and are written after the known fields, in the order read.
TEST(AvatarWire, UnknownFieldsSurvive) {
  // field 13 varint 7, field 20 bytes AB CD, field 4 as fixed32 (not gender's varint), then
  // skinColor 5.
  const Bytes input = FromHex("68 07 A2 01 02 AB CD 25 01 00 00 00 28 05");
  auto data = Parse<AvatarCustomizationData>(input);
  EXPECT_EQ(data.skincolor(), 5u);
  EXPECT_EQ(data.gender(), norbrix::Female);
  data.set_gender(norbrix::Male);

  const std::string expected = "20 01 28 05 68 07 A2 01 02 AB CD 25 01 00 00 00";
  EXPECT_EQ(ToHex(SerializeForWire(data)), expected);
  const AvatarCustomizationData clone(data);
  EXPECT_EQ(ToHex(SerializeForWire(clone)), expected);
  EXPECT_TRUE(Equal(clone, data));

  EXPECT_EQ(testing::ProtocDecodeRaw(SerializeForWire(data)),
            "4: 1\n5: 5\n13: 7\n20: \"\\253\\315\"\n4: 0x00000001\n");
  EXPECT_EQ(testing::ProtocDecode("AvatarCustomizationData", SerializeForWire(data)),
            "gender: Male\nskinColor: 5\n13: 7\n20: \"\\253\\315\"\n4: 0x00000001\n");
}

TEST(AvatarWire, EnumNumbersOutsideTheEnumSurvive) {
  WearableInfo wear;
  wear.set_type(static_cast<WearableType>(13));
  const auto back = Parse<WearableInfo>(SerializeForWire(wear));
  EXPECT_EQ(static_cast<int>(back.type()), 13);
  EXPECT_EQ(static_cast<int>(WearableInfo(back).type()), 13);
  EXPECT_EQ(ToText(back), R"({"type":13})");

  AvatarCustomizationData data;
  (*data.mutable_wearableitems())[13].set_type(static_cast<WearableType>(13));
  const auto again = Parse<AvatarCustomizationData>(SerializeForWire(data));
  EXPECT_EQ(static_cast<int>(again.wearableitems().at(13).type()), 13);
}

TEST(AvatarWire, MapEntriesAsTheHostMayWriteThem) {
  struct Case {
    const char* name;
    const char* hex;
    std::map<int, std::string> keys;  // map key -> WearableInfo.key
  };
  const std::vector<Case> cases = {
      {"NoKeyLandsUnderZero", "12 05 12 03 0A 01 61", {{0, "a"}}},
      {"NoValueIsAnEmptyMessage", "12 02 08 03", {{3, ""}}},
      {"LaterValueOfAKeyStays",
       "12 07 08 01 12 03 0A 01 61 12 07 08 01 12 03 0A 01 62",
       {{1, "b"}}},
      {"ValueFirstAndAnUnknownFieldInside", "12 09 12 03 0A 01 63 18 05 08 02", {{2, "c"}}},
  };
  nlohmann::json ops = nlohmann::json::array();
  for (const auto& c : cases) {
    ops.push_back(
        {{"op", "decode"}, {"type", "AvatarCustomizationData"}, {"hex", NoBlanks(c.hex)}});
  }
  const nlohmann::json js = testing::Protobufjs(ops);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const auto data = Parse<AvatarCustomizationData>(FromHex(cases[i].hex));
    std::map<int, std::string> keys;
    for (const auto& [k, v] : data.wearableitems()) keys[k] = v.key();
    EXPECT_EQ(keys, cases[i].keys);
    // protobufjs reads the same entries.
    std::map<int, std::string> theirs;
    for (const auto& [k, v] : js[i]["value"]["wearableItems"].items()) {
      theirs[std::stoi(k)] = v.value("key", "");
    }
    EXPECT_EQ(theirs, cases[i].keys) << js[i].dump();
  }
}

// A number past its field's width is not read as another number, and a map entry whose value
// came in another wire type gives no value of 0: the entry is left out and an earlier one of
// its key stands.
TEST(AvatarWire, NumbersPastTheirWidthAndMapValuesInAnotherWireTypeAreLeftOut) {
  struct Case {
    const char* name;
    const char* hex;
    std::map<int, std::string> items;  // wearable slot -> key
    std::map<int, std::uint32_t> colours;
  };
  const std::vector<Case> cases = {
      {"ItemAsAVarint", "12 04 08 01 10 05", {}, {}},
      {"ColourAsBytes", "32 05 08 06 12 01 41", {}, {}},
      {"ColourAsFixed32", "32 07 08 06 15 01 00 00 00", {}, {}},
      {"EarlierEntryStands", "12 07 08 01 12 03 0A 01 61 12 04 08 01 10 05", {{1, "a"}}, {}},
      {"TypedValueAfterAMistypedOne", "32 06 08 06 12 00 10 07", {}, {{6, 7u}}},
      {"OthersKept", "32 04 08 06 10 05 32 05 08 03 12 01 41 28 09", {}, {{6, 5u}}},
      {"ColourPastItsWidth", "32 08 08 06 10 82 80 80 80 10", {}, {}},
      {"SlotPastItsWidth", "12 0B 08 82 80 80 80 10 12 03 0A 01 61", {}, {}},
      {"NegativeSlotInItsLongForm", "12 0B 08 FF FF FF FF FF FF FF FF FF 01", {{-1, ""}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = Parse<AvatarCustomizationData>(FromHex(c.hex));
    std::map<int, std::string> items;
    for (const auto& [k, v] : data.wearableitems()) items[k] = v.key();
    std::map<int, std::uint32_t> colours(data.customfacemakeupcolors().begin(), data.customfacemakeupcolors().end());
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(colours, c.colours);
  }
  EXPECT_EQ(Parse<AvatarCustomizationData>(FromHex("32 05 08 03 12 01 41 28 09")).skincolor(), 9u);
  // A singular number past its width is left out: the field is not there.
  const auto cut = Parse<AvatarCustomizationData>(FromHex("28 82 80 80 80 10 48 07"));
  EXPECT_EQ(cut.skincolor(), 0u);
  EXPECT_EQ(cut.haircolor(), 7u);
  EXPECT_EQ(cut.GetReflection()->GetUnknownFields(cut).field_count(), 0);
}

TEST(AvatarWire, MalformedBytesFailAndLeaveNothing) {
  const std::vector<const char*> cases = {
      "0A 08 00 00",                          // packed length past the end
      "20 FF",                                // varint runs past the end
      "00 01",                                // field number 0
      "12 05 08 01",                          // map entry longer than the input
      "20 FF FF FF FF FF FF FF FF FF FF 01",  // varint of eleven bytes
      "0F 00",                                // wire type 7 does not exist
  };
  for (const char* hex : cases) {
    SCOPED_TRACE(hex);
    AvatarCustomizationData held;
    held.set_gender(norbrix::Male);
    EXPECT_THROW(ParseBytesInto(FromHex(hex), held), ParseError);
    EXPECT_TRUE(Equal(held, AvatarCustomizationData()));
    EXPECT_THROW(testing::ProtocDecodeRaw(FromHex(hex)), std::runtime_error);
  }
}

}  // namespace
}  // namespace Norbrix
