// Value equality and hashing, copies, and the JSON forms of the avatar messages.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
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

// The content of an entry depends on its key alone, so two calls with the same keys in another
// order differ only in the order of insertion. Key 17, for example, gets "item_17", type 17 % 13 =
// 4 and colour 0xFF000011.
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

// Both ends are included and the direction follows from them: Range(0, 2) gives 0, 1, 2 and
// Range(2, 0) gives 2, 1, 0. Equal ends give one element.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) out.push_back(i);
  return out;
}

// The messages are held by their base class so that one case can pair two different types. They
// are built by a function, so a case constructs its pair only when the loop reaches it, under its
// own trace.
struct EqualityCase {
  const char* name;
  std::function<std::pair<std::unique_ptr<google::protobuf::Message>,
                          std::unique_ptr<google::protobuf::Message>>()>
      make;
  bool equal;
};

// Takes its arguments by value, so a case may pass a local message and the pair still owns
// separate objects.
template <class A, class B>
std::pair<std::unique_ptr<google::protobuf::Message>, std::unique_ptr<google::protobuf::Message>>
Pair(A a, B b) {
  return {std::make_unique<A>(std::move(a)), std::make_unique<B>(std::move(b))};
}

TEST(AvatarValues, EqualityAndHash) {
  // A float comparison with == would call NaN unequal to itself and 0 equal to -0; the first cases
  // expect the opposite of both, which is equality by bits.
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
         // Each entry is tag 32 (field 6, length-delimited) with four bytes: 08 01 is key 1 and 10
         // 07 is value 7. The two inputs hold 1 -> 7 and 2 -> 8 in opposite order.
         return Pair(
             Parse<AvatarCustomizationData>(FromHex("32 04 08 01 10 07 32 04 08 02 10 08")),
             Parse<AvatarCustomizationData>(FromHex("32 04 08 02 10 08 32 04 08 01 10 07")));
       },
       true},
      {"UnknownFieldsCount",
       [] {
         // Tag 68 is field 13 as a varint, which the schema lacks, so 7 is kept as an unknown
         // field. The known part, 20 01 for the gender, is the same on both sides.
         return Pair(Parse<AvatarCustomizationData>(FromHex("20 01 68 07")),
                     Parse<AvatarCustomizationData>(FromHex("20 01")));
       },
       false},
      {"SameUnknownFields",
       [] {
         // Here the unknown field stands before the known one on one side and after it on the
         // other; that position must not matter.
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
    // Asked both ways round, since a comparison that only walks the fields of its first argument
    // would miss what the second has in addition.
    EXPECT_EQ(Equal(*b, *a), c.equal);
    EXPECT_TRUE(Equal(*a, *a));
    // Equal messages must hash alike, or a hashed container would lose them. Unequal ones may
    // collide, so the loop demands nothing of their hashes.
    if (c.equal) {
      EXPECT_EQ(Hash(*a), Hash(*b));
    }
  }
  // Hashes do tell the usual neighbours apart.
  EXPECT_NE(Hash(Fov(0.0f)), Hash(Fov(-0.0f)));
  // Both messages are empty and have no bytes to tell them apart, so the type itself has to enter
  // the hash.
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

  // Each kind of storage is changed once after the copy: a list element and the list's length, a
  // value inside a map, the map's set of keys, and a sub-message.
  source.set_facecustomization(0, 0.75f);
  source.add_facecustomization(1.0f);
  (*source.mutable_wearableitems())[1].set_key("changed");
  source.mutable_wearableitems()->erase(2);
  live.mutable_headpose()->set_w(0.5f);

  // Built afresh, because the source has changed and can no longer tell what the clone should
  // hold.
  AvatarCustomizationData expected = Wardrobe({1, 2});
  expected.add_facecustomization(0.25f);
  EXPECT_TRUE(Equal(clone, expected));
  EXPECT_FALSE(Equal(clone, source));
  EXPECT_EQ(liveClone.headpose().w(), 1.0f);
}

TEST(AvatarValues, TextForm) {
  AvatarLiveInfo live;
  EXPECT_EQ(ToText(live), "{}");
  // Touching the mutable accessor is enough to make the sub-message present, and presence shows in
  // the text even when it has no content.
  live.mutable_headpose();
  EXPECT_EQ(ToText(live), R"({"headPose":{}})");

  AvatarCustomizationData data;
  auto& wear = (*data.mutable_wearableitems())[1];
  wear.set_key("shirt");
  wear.set_type(norbrix::UpperCloth);
  wear.set_expiredtime(1700000000000);
  data.set_gender(norbrix::Male);
  data.add_facecustomization(0.5f);
  // Both sides are parsed before they are compared, so member order and spacing do not count. The
  // 64-bit time is expected as a string, the usual protobuf JSON form, which spares readers that
  // keep numbers as doubles.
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
  // A 64-bit number may come bare or quoted, and both forms must give the same message.
  const auto asNumber = ParseJson<ItemInfo>(R"({"key":"hat_01","expiredTime":1700000000000})");
  const auto asText = ParseJson<ItemInfo>(R"({"key":"hat_01","expiredTime":"1700000000000"})");
  EXPECT_EQ(asNumber.expiredtime(), 1700000000000);
  EXPECT_TRUE(Equal(asNumber, asText));
  EXPECT_EQ(ParseJson<ItemInfo>(R"({"expiredTime":"-9223372036854775808"})").expiredtime(),
            std::numeric_limits<std::int64_t>::min());
  // A null member counts as not sent, so the result equals a new message.
  EXPECT_TRUE(Equal(ParseJson<ItemInfo>(R"({"key":null,"expiredTime":null})"), ItemInfo()));

  const auto color = ParseJson<FaceMakeupColor>(R"({"type":"Lipgloss","color":"FF112233"})");
  EXPECT_EQ(color.type(), "Lipgloss");
  EXPECT_EQ(color.color(), "FF112233");

  // Members are accepted under the camel-case JSON name, which ToText writes, and under the field
  // name of the schema.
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
  // The empty object in the list still takes a place, hence two points and not one.
  ASSERT_EQ(face.facepoints_size(), 2);
  EXPECT_EQ(face.facepoints(0).x(), 1.5f);
  EXPECT_EQ(face.facepoints(0).y(), -2.0f);
  EXPECT_EQ(face.gender(), norbrix::Male);
  EXPECT_EQ(face.stgirlhairinfo().hair_girl_length_t(), 2);
  // An empty object makes the sub-message present, while one that was not mentioned stays absent.
  EXPECT_TRUE(face.has_stboyhairinfo());
  EXPECT_FALSE(face.has_stfacemustacheinfo());
  EXPECT_EQ(face.stskininfo().skin_color_type(), 4);
  EXPECT_EQ(ParseJson<HumanFaceInfo>(R"({"gender":1})").gender(), norbrix::Male);
  // The text form reads back to the same message.
  EXPECT_TRUE(Equal(ParseJson<HumanFaceInfo>(ToText(face)), face));
}

// A key the host cut inside an emoji (the lone half escaped, or as its three bytes) is read with
// U+FFFD in its place; the other members are read as sent.
TEST(AvatarValues, AKeyCutInsideAnEmojiIsReadWithTheOtherMembers) {
  // The first text carries the lone half as an escape; the second carries ED A0 BD, the three-byte
  // pattern of the same code unit, D83D.
  for (const char* json : {R"({"key":"hat_\ud83d","expiredTime":"5"})", "{\"key\":\"hat_\xED\xA0\xBD\",\"expiredTime\":5}"}) {
    const auto item = ParseJson<ItemInfo>(json);
    EXPECT_EQ(item.key().substr(0, 4), "hat_") << json;
    // Only the presence of U+FFFD is required, not how many of them stand for the broken bytes.
    EXPECT_NE(item.key().find("\uFFFD"), std::string::npos) << json;
    EXPECT_EQ(item.expiredtime(), 5) << json;
  }
  // A complete pair is not touched: D83D and DE00 join to 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600.
  EXPECT_EQ(ParseJson<ItemInfo>(R"({"key":"hat_\ud83d\ude00"})").key(), "hat_\U0001F600");
}

TEST(AvatarValues, BadJsonFailsAndLeavesNothing) {
  struct Case {
    const char* json;
    // A reference, so the prototype objects must outlive the table. Each one serves twice, to
    // create a message of the right type and as the empty message expected after the failure.
    const google::protobuf::Message& prototype;
  };
  const ItemInfo item;
  const HumanFaceInfo face;
  // Enum names are matched by case: "Male" is read in the test above, "male" is refused here. In
  // the first row a valid key precedes the unknown member, so a reader that filled the message as
  // it went would leave "a" behind.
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
    // Shows first that this message accepts valid JSON, so the throw that follows is due to the
    // text under test.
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
  // Key 0 is included on purpose: it is the default number, and a lookup must still tell a present
  // 0 from a missing key.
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
    // Captures data and live by reference and runs in the loop below, before either message is
    // changed.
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
  // Wardrobe gave key 13 the colour 0xFF000000 + 13.
  EXPECT_EQ(*Find(data.customfacemakeupcolors(), 13), 0xFF00000Du);
  EXPECT_EQ(*At(data.facecustomization(), 0), 0.5f);
  EXPECT_EQ(At(live.hostavatarliveinfos(), 1)->camerafov(), 40.0f);
  // Writable forms change the element in place and add nothing on a miss.
  Find(*data.mutable_wearableitems(), 0)->set_key("swapped");
  EXPECT_EQ(data.wearableitems().at(0).key(), "swapped");
  EXPECT_EQ(Find(*data.mutable_facemakup(), 1), nullptr);
  EXPECT_EQ(At(*live.mutable_hostavatarliveinfos(), 5), nullptr);
  // The misses above must not have inserted anything, as operator[] on the map would have done.
  EXPECT_EQ(data.wearableitems().size(), 2u);
  EXPECT_EQ(data.facemakup().size(), 0u);
  EXPECT_EQ(live.hostavatarliveinfos_size(), 2);
}

}  // namespace
}  // namespace Norbrix

namespace Norbrix {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// The way from a message to each float field of the schema, at any depth (each message type
// once on a way, so the walk ends).
void FloatPaths(const Descriptor* d, std::vector<const FieldDescriptor*>& way,
                std::vector<std::vector<const FieldDescriptor*>>& out) {
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    way.push_back(f);
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT || f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE) {
      // Stores a copy, since way is shared by the whole walk and its last field is popped again
      // before the next one is tried.
      out.push_back(way);
    } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !f->is_map()) {
      bool cycle = false;
      for (const FieldDescriptor* on : way) cycle = cycle || (on != f && on->message_type() == f->message_type());
      if (!cycle) FloatPaths(f->message_type(), way, out);
    }
    way.pop_back();
  }
}

// Goes through the fields by reflection, so it needs no change when the schema gains one.
// Sub-messages are checked by recursion, map entries among them, because reflection presents a map
// as a repeated message field.
bool AllFinite(const Message& msg) {
  const auto* r = msg.GetReflection();
  std::vector<const FieldDescriptor*> set;
  // Lists only the fields that are set; one left out reads as its default and needs no check.
  r->ListFields(msg, &set);
  for (const FieldDescriptor* f : set) {
    // A singular field gets one pass in which j is not used.
    const int n = f->is_repeated() ? r->FieldSize(msg, f) : 1;
    for (int j = 0; j < n; ++j) {
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_FLOAT:
          if (!std::isfinite(f->is_repeated() ? r->GetRepeatedFloat(msg, f, j) : r->GetFloat(msg, f))) return false;
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          if (!std::isfinite(f->is_repeated() ? r->GetRepeatedDouble(msg, f, j) : r->GetDouble(msg, f))) return false;
          break;
        case FieldDescriptor::CPPTYPE_MESSAGE:
          if (!AllFinite(f->is_repeated() ? r->GetRepeatedMessage(msg, f, j) : r->GetMessage(msg, f))) return false;
          break;
        default:
          break;
      }
    }
  }
  return true;
}

// The value comes as a double for both widths; narrowing to float keeps NaN and the infinities,
// and 0.5 and 0.25 are exact in either. Pass add as true for a repeated field and false for a
// singular one, as reflection has separate calls for them.
void SetFloat(Message& msg, const FieldDescriptor* f, double v, bool add) {
  const auto* r = msg.GetReflection();
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
    add ? r->AddFloat(&msg, f, static_cast<float>(v)) : r->SetFloat(&msg, f, static_cast<float>(v));
  } else {
    add ? r->AddDouble(&msg, f, v) : r->SetDouble(&msg, f, v);
  }
}

// Every float of every avatar message, at NaN, +inf and -inf, in the bytes: what is read holds
// finite numbers only, and the value counts as missing: a singular
// one is 0, one in a list is 0 in its place (its neighbours keep theirs), and the vector or
// pose that held it is absent.
TEST(AvatarValues, ANumberThatIsNotFiniteIsReadAsMissing) {
  const auto* file = AvatarCustomizationData::descriptor()->file();
  // Counts the float fields reached, so that the test cannot pass by finding none.
  size_t paths = 0;
  for (int m = 0; m < file->message_type_count(); ++m) {
    const Descriptor* type = file->message_type(m);
    std::vector<const FieldDescriptor*> way;
    std::vector<std::vector<const FieldDescriptor*>> floats;
    FloatPaths(type, way, floats);
    for (const auto& path : floats) {
      ++paths;
      for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // Builds a label such as "AvatarLiveInfo.headPose.w = inf", which names the failing field
        // and value in the output.
        std::string where = type->name();
        for (const auto* f : path) where += "." + f->name();
        SCOPED_TRACE(where + " = " + std::to_string(bad));
        std::unique_ptr<Message> sent(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
        Message* at = sent.get();
        // Creates the messages on the way and stops before the last step, which is the float
        // itself. For a float directly in the message the path has one step and the loop does not
        // run.
        for (size_t k = 0; k + 1 < path.size(); ++k) {
          at = path[k]->is_repeated() ? at->GetReflection()->AddMessage(at, path[k]) : at->GetReflection()->MutableMessage(at, path[k]);
        }
        const FieldDescriptor* leaf = path.back();
        if (leaf->is_repeated()) {
          // The bad value goes between two good ones, so that dropping it instead of zeroing it
          // would show as a shorter list and a shifted 0.25.
          SetFloat(*at, leaf, 0.5, true);
          SetFloat(*at, leaf, bad, true);
          SetFloat(*at, leaf, 0.25, true);
        } else {
          SetFloat(*at, leaf, bad, false);
        }
        // Uses the library's own writer, so the non-finite bits reach the reader as they were set.
        const std::string bytes = sent->SerializeAsString();
        {
          std::unique_ptr<Message> read(sent->New());
          ParseBytesInto(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), *read);
          EXPECT_TRUE(AllFinite(*read));
          const Message* got = read.get();
          bool absent = false;
          // Follows the same path in the message that was read and stops at the first singular
          // sub-message that is gone.
          for (size_t k = 0; k + 1 < path.size() && !absent; ++k) {
            const auto* r = got->GetReflection();
            if (path[k]->is_repeated()) {
              ASSERT_EQ(r->FieldSize(*got, path[k]), 1);  // a list of records keeps its places
              got = &r->GetRepeatedMessage(*got, path[k], 0);
            } else {
              absent = !r->HasField(*got, path[k]);
              if (!absent) got = &r->GetMessage(*got, path[k]);
            }
          }
          bool held = false;  // a singular vector or record held the value
          for (size_t k = 0; k + 1 < path.size(); ++k) held = held || !path[k]->is_repeated();
          // A singular step on the way means the holder must be absent: hostAvatarLiveInfos then
          // headPose.w loses the pose but keeps the slot. With only repeated steps, as in
          // facePoints.x, the record stays and its number reads 0.
          EXPECT_EQ(absent, held);
          if (absent) continue;
          const auto* r = got->GetReflection();
          if (leaf->is_repeated()) {
            ASSERT_EQ(r->FieldSize(*got, leaf), 3);
            // Reflection getters must match the field's width. The float results widen to double,
            // so one expected value serves for both.
            const bool single = leaf->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT;
            EXPECT_EQ(single ? r->GetRepeatedFloat(*got, leaf, 0) : r->GetRepeatedDouble(*got, leaf, 0), 0.5);
            EXPECT_EQ(single ? r->GetRepeatedFloat(*got, leaf, 1) : r->GetRepeatedDouble(*got, leaf, 1), 0);
            EXPECT_EQ(single ? r->GetRepeatedFloat(*got, leaf, 2) : r->GetRepeatedDouble(*got, leaf, 2), 0.25);
          } else {
            EXPECT_EQ(leaf->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT ? r->GetFloat(*got, leaf) : r->GetDouble(*got, leaf), 0);
          }
        }
      }
    }
  }
  EXPECT_GT(paths, 0u);
}

}  // namespace
}  // namespace Norbrix

namespace Norbrix {
namespace {

// Every message the module reads from bytes goes through ParseBytesInto, and so through the
// check of its numbers: no other protobuf parse in the product's code of the avatar and the
// host. Names each file and line that parses on its own.
TEST(AvatarValues, EveryReadOfMessageBytesGoesThroughTheOneParser) {
  namespace fs = std::filesystem;
  // The root lies two levels above the schema directory, so the macro must not end in a slash:
  // parent_path would then strip only the slash on its first call.
  const fs::path root = fs::path(AVATAR_SCHEMA_DIR).parent_path().parent_path();
  const fs::path parser = fs::path("host") / "avatar_messages" / "messages.cpp";
  // Requires one of the listed suffixes, so copying with a plain MergeFrom(other) does not match.
  // The search goes line by line, so the name and its opening bracket must share a line to be
  // found.
  const std::regex own(R"(\b(ParseFrom|ParsePartialFrom|MergeFrom|MergePartialFrom)(Array|String|Istream|CodedStream|ZeroCopyStream|BoundedZeroCopyStream)\s*\()");
  std::vector<std::string> offences;
  size_t read = 0;
  for (const char* top : {"avatar", "host"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path relative = fs::relative(entry.path(), root);
      const std::string ext = relative.extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".cc")) continue;
      bool test = false;
      // Compares whole path components, so a directory named tests is skipped at any depth but a
      // file such as tests_util.cpp is not.
      for (const auto& part : relative) test = test || part == "tests" || part == "fakehost";
      if (test || relative == parser) continue;
      ++read;
      std::ifstream in(entry.path());
      std::string line;
      // Counting starts at 1, so an offence reads as path:line: text, the way editors number
      // lines.
      for (int n = 1; std::getline(in, line); ++n) {
        if (std::regex_search(line, own)) offences.push_back(relative.string() + ":" + std::to_string(n) + ": " + line);
      }
    }
  }
  EXPECT_GT(read, 50u);  // the tree was found
  EXPECT_TRUE(offences.empty()) << ::testing::PrintToString(offences);
}

}  // namespace
}  // namespace Norbrix
