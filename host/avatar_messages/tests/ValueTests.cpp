// Value equality and hashing, copies, and the JSON forms of the avatar messages.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Peers.h"
#include "host/avatar_messages/messages.h"

namespace Norbrix {
namespace {

using testing::FromHex;

AvatarLiveInfo Fov(float fov) {
  AvatarLiveInfo m;
  m.set_camerafov(fov);
  return m;
}

AvatarCustomizationData Wardrobe(const std::vector<int>& keyOrder) {
  AvatarCustomizationData m;
  for (int k : keyOrder) {
    auto& w = (*m.mutable_wearableitems())[k];
    w.set_key("item_" + std::to_string(k));
    w.set_type(static_cast<WearableType>(k % 13));
    (*m.mutable_customfacemakeupcolors())[k] = 0xFF000000u + static_cast<unsigned>(k);
  }
  return m;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) out.push_back(i);
  return out;
}

struct EqualityCase {
  const char* name;
  std::function<std::pair<std::unique_ptr<google::protobuf::Message>,
                          std::unique_ptr<google::protobuf::Message>>()>
      make;
  bool equal;
};

template <class A, class B>
std::pair<std::unique_ptr<google::protobuf::Message>, std::unique_ptr<google::protobuf::Message>>
Pair(A a, B b) {
  return {std::make_unique<A>(std::move(a)), std::make_unique<B>(std::move(b))};
}

TEST(AvatarValues, EqualityAndHash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<EqualityCase> cases = {
      {"ZeroAndNegativeZeroDiffer", [] { return Pair(Fov(0.0f), Fov(-0.0f)); }, false},
      {"SameNanIsEqual", [nan] { return Pair(Fov(nan), Fov(nan)); }, true},
      {"RepeatedFloatsByBits",
       [] {
         AvatarLiveInfo a, b;
         a.add_faceexpressions(0.0f);
         b.add_faceexpressions(-0.0f);
         return Pair(a, b);
       },
       false},
      {"AbsentAndEmptySubMessageDiffer",
       [] {
         AvatarLiveInfo b;
         b.mutable_headpose();
         return Pair(AvatarLiveInfo(), b);
       },
       false},
      {"MapsWhateverTheOrder", [] { return Pair(Wardrobe(Range(0, 40)), Wardrobe(Range(40, 0))); },
       true},
      {"MapsWithOneValueChanged",
       [] {
         auto b = Wardrobe(Range(0, 40));
         (*b.mutable_wearableitems())[17].set_expiredtime(1);
         return Pair(Wardrobe(Range(0, 40)), b);
       },
       false},
      {"MapEntriesReadInEitherOrder",
       [] {
         return Pair(
             Parse<AvatarCustomizationData>(FromHex("32 04 08 01 10 07 32 04 08 02 10 08")),
             Parse<AvatarCustomizationData>(FromHex("32 04 08 02 10 08 32 04 08 01 10 07")));
       },
       true},
      {"UnknownFieldsCount",
       [] {
         return Pair(Parse<AvatarCustomizationData>(FromHex("20 01 68 07")),
                     Parse<AvatarCustomizationData>(FromHex("20 01")));
       },
       false},
      {"SameUnknownFields",
       [] {
         return Pair(Parse<AvatarCustomizationData>(FromHex("68 07 20 01")),
                     Parse<AvatarCustomizationData>(FromHex("20 01 68 07")));
       },
       true},
      {"SameBytesOtherType", [] { return Pair(Vector3f(), Vector4f()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [a, b] = c.make();
    EXPECT_EQ(Equal(*a, *b), c.equal);
    EXPECT_EQ(Equal(*b, *a), c.equal);
    EXPECT_TRUE(Equal(*a, *a));
    if (c.equal) {
      EXPECT_EQ(Hash(*a), Hash(*b));
    }
  }
  // Hashes do tell the usual neighbours apart.
  EXPECT_NE(Hash(Fov(0.0f)), Hash(Fov(-0.0f)));
  EXPECT_NE(Hash(Vector3f()), Hash(Vector4f()));
}

TEST(AvatarValues, CloneSharesNothingWithItsSource) {
  AvatarCustomizationData source = Wardrobe({1, 2});
  source.add_facecustomization(0.25f);
  AvatarLiveInfo live;
  live.mutable_headpose()->set_w(1);
  const AvatarCustomizationData clone(source);
  const AvatarLiveInfo liveClone(live);
  ASSERT_TRUE(Equal(clone, source));

  source.set_facecustomization(0, 0.75f);
  source.add_facecustomization(1.0f);
  (*source.mutable_wearableitems())[1].set_key("changed");
  source.mutable_wearableitems()->erase(2);
  live.mutable_headpose()->set_w(0.5f);

  AvatarCustomizationData expected = Wardrobe({1, 2});
  expected.add_facecustomization(0.25f);
  EXPECT_TRUE(Equal(clone, expected));
  EXPECT_FALSE(Equal(clone, source));
  EXPECT_EQ(liveClone.headpose().w(), 1.0f);
}

TEST(AvatarValues, TextForm) {
  AvatarLiveInfo live;
  EXPECT_EQ(ToText(live), "{}");
  live.mutable_headpose();
  EXPECT_EQ(ToText(live), R"({"headPose":{}})");

  AvatarCustomizationData data;
  auto& wear = (*data.mutable_wearableitems())[1];
  wear.set_key("shirt");
  wear.set_type(norbrix::UpperCloth);
  wear.set_expiredtime(1700000000000);
  data.set_gender(norbrix::Male);
  data.add_facecustomization(0.5f);
  EXPECT_EQ(nlohmann::json::parse(ToText(data)),
            nlohmann::json::parse(R"({"faceCustomization":[0.5],"gender":"Male",
              "wearableItems":{"1":{"key":"shirt","type":"UpperCloth",
                                    "expiredTime":"1700000000000"}}})"));

  STGirlHairInfo hair;
  hair.set_hair_girl_fringe_t(3);
  hair.set_hair_girl_shape_t(-2);
  EXPECT_EQ(ToText(hair), R"({"hairGirlFringeT":3,"hairGirlShapeT":-2})");
}

TEST(AvatarValues, HostJsonRecords) {
  const auto asNumber = ParseJson<ItemInfo>(R"({"key":"hat_01","expiredTime":1700000000000})");
  const auto asText = ParseJson<ItemInfo>(R"({"key":"hat_01","expiredTime":"1700000000000"})");
  EXPECT_EQ(asNumber.expiredtime(), 1700000000000);
  EXPECT_TRUE(Equal(asNumber, asText));
  EXPECT_EQ(ParseJson<ItemInfo>(R"({"expiredTime":"-9223372036854775808"})").expiredtime(),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(Equal(ParseJson<ItemInfo>(R"({"key":null,"expiredTime":null})"), ItemInfo()));

  const auto color = ParseJson<FaceMakeupColor>(R"({"type":"Lipgloss","color":"FF112233"})");
  EXPECT_EQ(color.type(), "Lipgloss");
  EXPECT_EQ(color.color(), "FF112233");

  for (const char* json : {R"({"hairGirlFringeT":3})", R"({"hair_girl_fringe_t":3})"}) {
    EXPECT_EQ(ParseJson<STGirlHairInfo>(json).hair_girl_fringe_t(), 3) << json;
  }

  const auto face = ParseJson<HumanFaceInfo>(R"({
      "faceKeypointLayout": "Sensetime",
      "facePoints": [{"x": 1.5, "y": -2}, {}],
      "gender": "Male",
      "stGirlHairInfo": {"hair_girl_length_t": 2},
      "stBoyHairInfo": {},
      "stSkinInfo": {"skinColorType": 4}})");
  ASSERT_EQ(face.facepoints_size(), 2);
  EXPECT_EQ(face.facepoints(0).x(), 1.5f);
  EXPECT_EQ(face.facepoints(0).y(), -2.0f);
  EXPECT_EQ(face.gender(), norbrix::Male);
  EXPECT_EQ(face.stgirlhairinfo().hair_girl_length_t(), 2);
  EXPECT_TRUE(face.has_stboyhairinfo());
  EXPECT_FALSE(face.has_stfacemustacheinfo());
  EXPECT_EQ(face.stskininfo().skin_color_type(), 4);
  EXPECT_EQ(ParseJson<HumanFaceInfo>(R"({"gender":1})").gender(), norbrix::Male);
  // The text form reads back to the same message.
  EXPECT_TRUE(Equal(ParseJson<HumanFaceInfo>(ToText(face)), face));
}

TEST(AvatarValues, BadJsonFailsAndLeavesNothing) {
  struct Case {
    const char* json;
    const google::protobuf::Message& prototype;
  };
  const ItemInfo item;
  const HumanFaceInfo face;
  const std::vector<Case> cases = {
      {R"({"key":"a","unknownMember":1})", item},
      {R"({"gender":"male"})", face},
      {R"({"gender":"MALE"})", face},
      {R"({"gender":"Other"})", face},
      {R"({"expiredTime":"soon"})", item},
      {R"({"expiredTime":1.5})", item},
      {R"({"key":5})", item},
      {R"({"facePoints":[1]})", face},
      {R"([{"key":"a"}])", item},
      {R"({"key":"a")", item},
      {"", item},
      {"not json", item},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::unique_ptr<google::protobuf::Message> out(c.prototype.New());
    ParseJsonInto(R"({})", *out);
    EXPECT_THROW(ParseJsonInto(c.json, *out), ParseError);
    EXPECT_TRUE(Equal(*out, c.prototype));
  }
}

}  // namespace
}  // namespace Norbrix

namespace Norbrix {
namespace {

// Reads of data from the host that miss: a key the map lacks, an index before the start or
// past the end of a list. The generated accessors would abort or read out of bounds; the
// checked ones report absence and never add what they did not find.
TEST(AvatarValues, CheckedReadsReportWhatIsMissing) {
  AvatarCustomizationData source = Wardrobe({0, 13});
  source.add_facecustomization(0.5f);
  UnionAvatarLiveInfo unionSource;
  unionSource.add_hostavatarliveinfos()->set_camerafov(30.0f);
  unionSource.add_hostavatarliveinfos()->set_camerafov(40.0f);
  // As the host hands them over: bytes read back.
  auto data = Parse<AvatarCustomizationData>(SerializeForWire(source));
  auto live = Parse<UnionAvatarLiveInfo>(SerializeForWire(unionSource));

  struct Case {
    const char* name;
    std::function<bool()> found;
    bool expected;
  } cases[] = {
      {"a present wearable", [&] { return Find(data.wearableitems(), 13) != nullptr; }, true},
      {"a missing wearable", [&] { return Find(data.wearableitems(), norbrix::Hat) != nullptr; }, false},
      {"a present colour", [&] { return Find(data.customfacemakeupcolors(), 0) != nullptr; }, true},
      {"a missing makeup", [&] { return Find(data.facemakup(), norbrix::Lipgloss) != nullptr; }, false},
      {"the first face value", [&] { return At(data.facecustomization(), 0) != nullptr; }, true},
      {"a face value past the end", [&] { return At(data.facecustomization(), 1) != nullptr; }, false},
      {"a negative index", [&] { return At(data.facecustomization(), -1) != nullptr; }, false},
      {"the last host slot", [&] { return At(live.hostavatarliveinfos(), 1) != nullptr; }, true},
      {"a host slot past the end", [&] { return At(live.hostavatarliveinfos(), 2) != nullptr; }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.found(), c.expected) << c.name;

  EXPECT_EQ(Find(data.wearableitems(), 13)->key(), "item_13");
  EXPECT_EQ(*Find(data.customfacemakeupcolors(), 13), 0xFF00000Du);
  EXPECT_EQ(*At(data.facecustomization(), 0), 0.5f);
  EXPECT_EQ(At(live.hostavatarliveinfos(), 1)->camerafov(), 40.0f);
  // Writable forms change the element in place and add nothing on a miss.
  Find(*data.mutable_wearableitems(), 0)->set_key("swapped");
  EXPECT_EQ(data.wearableitems().at(0).key(), "swapped");
  EXPECT_EQ(Find(*data.mutable_facemakup(), 1), nullptr);
  EXPECT_EQ(At(*live.mutable_hostavatarliveinfos(), 5), nullptr);
  EXPECT_EQ(data.wearableitems().size(), 2u);
  EXPECT_EQ(data.facemakup().size(), 0u);
  EXPECT_EQ(live.hostavatarliveinfos_size(), 2);
}

}  // namespace
}  // namespace Norbrix
