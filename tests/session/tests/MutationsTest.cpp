// The mutations of a message by its structure: every member of a JSON document and every field
// of a protobuf message (nested ones too) with each mutation kind, each a distinct message, and
// what a reader gets of each on the wire.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "engine/core/Json.h"
#include "tests/session/Mutations.h"
#include "tests/session/wallet.pb.h"

namespace trevik::session {
namespace {

using J = nlohmann::ordered_json;

Step JsonStep(std::string text) { return {.kind = Kind::Answer, .route = "r", .payload = std::move(text)}; }

// "member kind" of each mutation, and the mutated payload of each.
std::map<std::string, std::string> Mutated(const Step& step) {
  std::map<std::string, std::string> out;
  for (const Mutation& m : MutationsOf(step)) {
    const std::string name = m.member + " " + m.kind;
    EXPECT_FALSE(out.count(name)) << name << " twice";
    out[name] = Mutate(step, m);
  }
  return out;
}

TEST(SessionMutations, EveryMemberOfAJsonDocumentTakesEachKind) {
  const Step step = JsonStep(R"({"user":{"diamond":5000,"name":"ab€"},"list":[{"n":1},{"n":2}],"ok":true,"x":null})");
  const auto m = Mutated(step);
  std::set<std::string> names;
  for (const auto& [name, payload] : m) names.insert(name);
  for (const char* name :
       {"user dropped", "user null", "user as a list", "user.diamond dropped", "user.diamond null", "user.diamond as text",
        "user.diamond 0", "user.diamond -1", "user.diamond int32 max", "user.diamond int32 min", "user.diamond int64 max",
        "user.diamond int64 min", "user.diamond 2^32+2", "user.diamond 1e300", "user.name dropped", "user.name null",
        "user.name as a number", "user.name cut inside a character", "list dropped", "list null", "list as a record",
        "list grown to 5000", "list emptied", "list[0] null", "list[0] as a list", "list[0].n dropped", "list[0].n 0",
        "ok dropped", "ok null", "ok as a number", "x dropped"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
  // A list's later entries share the first one's shape; a member that is null is only dropped.
  EXPECT_FALSE(names.count("list[1].n 0"));
  EXPECT_FALSE(names.count("x null"));
  // Each is a message of its own, none the message itself.
  std::set<std::string> payloads;
  for (const auto& [name, payload] : m) {
    EXPECT_NE(payload, step.payload) << name;
    EXPECT_TRUE(payloads.insert(payload).second) << name;
  }

  const auto read = [&](const std::string& name) { return engine::ParseJsonOrThrow<J>(m.at(name)); };
  EXPECT_EQ(read("user.diamond 2^32+2")["user"]["diamond"], 4294967298LL);
  EXPECT_EQ(read("user.diamond int64 min")["user"]["diamond"], std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(read("user.diamond 1e300")["user"]["diamond"], 1e300);
  EXPECT_EQ(read("user.diamond as text")["user"]["diamond"], "5000");
  EXPECT_FALSE(read("user dropped").contains("user"));
  EXPECT_TRUE(read("list[0] null")["list"][0].is_null());
  EXPECT_EQ(read("list grown to 5000")["list"].size(), 5000u);
  EXPECT_EQ(read("list grown to 5000")["list"][4999]["n"], 2);
  EXPECT_TRUE(read("list emptied")["list"].empty());
  EXPECT_TRUE(read("list as a record")["list"].is_object());
  // The cut text goes on the wire as its broken bytes; the one JSON door reads them as U+FFFD.
  EXPECT_NE(m.at("user.name cut inside a character").find("\"ab\xE2\""), std::string::npos);
  EXPECT_EQ(read("user.name cut inside a character")["user"]["name"], "ab\xEF\xBF\xBD");
}

TEST(SessionMutations, AListAtTheTopAndATextWithoutAWideCharacter) {
  const auto m = Mutated(JsonStep(R"([7,"plain"])"));
  EXPECT_EQ(engine::ParseJsonOrThrow<J>(m.at(" grown to 5000")).size(), 5000u);
  EXPECT_EQ(m.at(" emptied"), "[]");
  EXPECT_EQ(m.at("[0] -1"), R"([-1,"plain"])");
  EXPECT_EQ(Mutated(JsonStep(R"({"t":"plain"})")).at("t cut inside a character"), "{\"t\":\"plain\xE2\x82\"}");
}

TEST(SessionMutations, ATextCutBetweenItsUtf16HalvesKeepsTheFirstHalfInItsThreeByteForm) {
  const Step step = JsonStep("{\"t\":\"a\xF0\x9F\x98\x80" "b\",\"u\":\"x\"}");
  const MutationOptions halves{.cut = Cut::Utf16Half};
  std::map<std::string, std::string> m;
  for (const Mutation& mu : MutationsOf(step, halves)) m[mu.member + " " + mu.kind] = Mutate(step, mu, halves);
  EXPECT_EQ(m.at("t cut inside a character"), "{\"t\":\"a\xED\xA0\xBD\",\"u\":\"x\"}");
  EXPECT_EQ(m.at("u cut inside a character"), "{\"t\":\"a\xF0\x9F\x98\x80" "b\",\"u\":\"x\xED\xA0\xBD\"}");
}

TEST(SessionMutations, MembersAreNamedAsTheMutationsNameThem) {
  const auto members = MembersOf(JsonStep(R"({"a":{"b":[{"c":1}]},"d":2})"));
  EXPECT_EQ(members, (std::vector<std::string>{"a", "a.b", "a.b[0]", "a.b[0].c", "d"}));
}

TEST(SessionMutations, PathsMatchTheirPatterns) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  for (const Case& c : {Case{"user.diamond", "user.diamond", true}, Case{"*.diamond", "data.user.diamond", true},
                        Case{"*diamond", "diamond", true}, Case{"user.*", "user", false}, Case{"bets[*].bet", "bets[0].bet", true},
                        Case{"user.diamond", "user.diamonds", false}, Case{"u?er", "user", true}, Case{"", "user", false}}) {
    EXPECT_EQ(PathMatches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
  }
}

Step WalletStep(const test::Wallet& w) {
  return {.kind = Kind::Push, .route = "wallet", .payload = w.SerializeAsString(), .format = Format::Protobuf,
          .type = test::Wallet::descriptor()};
}

// A map's entry is mutated as a list's entry is: its value dropped or in another wire type goes
// on the wire so, not as the value 0 that an entry written from the map always carries.
TEST(SessionMutations, AMapEntrysMembersGoOnTheWireAsMutated) {
  test::Ledger ledger;
  (*ledger.mutable_marks())[6] = 0xFFFF8080u;
  (*ledger.mutable_items())[2].set_id(5);
  const Step step = {.kind = Kind::Host, .route = "ledger", .payload = ledger.SerializeAsString(),
                     .format = Format::Protobuf, .type = test::Ledger::descriptor()};
  const auto m = Mutated(step);
  const auto plain = [&](const std::string& name) {
    test::PlainLedger out;
    EXPECT_TRUE(m.count(name)) << name;
    if (m.count(name)) {
      EXPECT_TRUE(out.ParseFromString(m.at(name))) << name;
    }
    return out;
  };
  // The entry keeps its key; its value is there only in another wire type, or (a message's,
  // which has presence) off the wire.
  for (const char* member : {"marks[0].value", "items[0].value"}) {
    SCOPED_TRACE(member);
    const test::PlainLedger other = plain(std::string(member) + " in another wire type");
    const google::protobuf::Message& entry =
        member[0] == 'm' ? static_cast<const google::protobuf::Message&>(other.marks(0)) : other.items(0);
    const auto& unknown = entry.GetReflection()->GetUnknownFields(entry);
    ASSERT_EQ(unknown.field_count(), 1);
    EXPECT_EQ(unknown.field(0).number(), 2);
  }
  const test::PlainLedger dropped = plain("items[0].value dropped");
  EXPECT_EQ(dropped.items(0).key(), 2);
  EXPECT_FALSE(dropped.items(0).has_value());
  EXPECT_EQ(plain("marks[0].value 0").marks(0).value(), 0u);
  EXPECT_EQ(plain("marks[0].value int32 max").marks(0).value(), 2147483647u);
}

TEST(SessionMutations, EveryFieldOfAProtobufMessageTakesEachKindAsItsReaderGetsIt) {
  test::Wallet w;
  w.set_gold(5000);
  w.set_hero_id(3);
  w.set_speed(1.5f);
  w.set_title("h\xC3\xA9ros");
  w.mutable_featured()->set_id(7);
  w.add_items()->set_id(1);
  w.add_items()->set_id(2);
  w.add_tags(4);
  w.set_gems(9);
  const Step step = WalletStep(w);
  const auto m = Mutated(step);
  const auto read = [&](const std::string& name) {
    test::Wallet out;
    EXPECT_TRUE(m.count(name)) << name;
    if (m.count(name)) {
      EXPECT_TRUE(out.ParseFromString(m.at(name))) << name;
    }
    return out;
  };
  // An int32 field takes the wire's 64-bit value as every reader does: cut to its 32 bits.
  EXPECT_EQ(read("hero_id 2^32+2").hero_id(), 2);
  EXPECT_EQ(read("hero_id int64 max").hero_id(), -1);
  EXPECT_EQ(read("hero_id int32 min").hero_id(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(read("gold int64 min").gold(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(std::isnan(read("speed NaN").speed()));
  EXPECT_TRUE(std::isinf(read("speed 1e300").speed()));
  EXPECT_EQ(read("rate 1e300").rate(), 1e300);
  EXPECT_EQ(read("delta -1").delta(), -1);  // a field left unset takes the numbers too
  EXPECT_EQ(read("featured.id -1").featured().id(), -1);
  EXPECT_EQ(read("items[0].id int32 max").items(0).id(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(read("items grown to 5000").items_size(), 5000);
  EXPECT_EQ(read("items grown to 5000").items(4999).id(), 2);
  EXPECT_EQ(read("items emptied").items_size(), 0);
  EXPECT_EQ(read("tags grown to 5000").tags_size(), 5000);
  EXPECT_FALSE(read("featured dropped").has_featured());
  EXPECT_FALSE(read("gems dropped").has_gems());
  // Another wire type: its reader keeps it apart, the field unset.
  const test::Wallet other = read("featured in another wire type");
  EXPECT_FALSE(other.has_featured());
  EXPECT_EQ(read("gold in another wire type").gold(), 0);
  // A field without presence left off is the number 0: that mutation stands for "dropped".
  EXPECT_FALSE(m.count("gold dropped"));
  EXPECT_EQ(read("gold 0").gold(), 0);
  // The cut text is on the wire as its broken bytes (a proto3 reader refuses the message).
  EXPECT_NE(m.at("title cut inside a character").find("h\xC3"), std::string::npos);
  EXPECT_EQ(m.at("title cut inside a character").find("h\xC3\xA9"), std::string::npos);
  // A truth value takes no numbers.
  EXPECT_FALSE(m.count("vip -1"));
  const auto members = MembersOf(step);
  for (const char* name : {"gold", "featured", "featured.id", "items", "items[0].name", "tags[0]", "gems"})
    EXPECT_NE(std::find(members.begin(), members.end(), name), members.end()) << name;
}

}  // namespace
}  // namespace trevik::session
