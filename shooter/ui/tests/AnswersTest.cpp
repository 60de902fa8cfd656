// Every answer of the main server that carries a total, a count, an id or a list that reaches
// the player data, sent by the kit's main server to the screen or routine that takes it, in
// each form a server could send it: a success (which must change what the player holds, so
// the row is known to reach it, and set the totals and counts the answer itself names), its
// refusal without the fields, every number at -7, at the int32 and at the int64 limits, a
// success read from some of its numbers with every other number at -7, and with 100,000
// entries in every list (of records and of plain numbers). After each, what the player holds
// is read whole (the profile's totals and counts, every roster, progress and quest record,
// the battle's counts) and checked:
// - nothing is below 0, and no record is filed under an id below 1;
// - a refusal changes nothing but the progress and times its answer carries by design (the
//   gifts taken, the ads left, the pass score);
// - a number below 0 lowers nothing (but what a success of the row costs);
// - 100,000 entries file at most the row limit (the equipment bag its own), and no list on
//   screen holds more than the row limit.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/requests/Stores.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/ui/battle/BattleOverWindows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/LucyDrawWindow.h"
#include "shooter/ui/battle/ReviveWindows.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/progression/active/ActiveItem.h"
#include "shooter/ui/progression/battlepass/UIFormBattlePass.h"
#include "shooter/ui/progression/offers/AdPromotionWindow.h"
#include "shooter/ui/progression/active/UIFormActive.h"
#include "shooter/ui/progression/daily/DailyWindows.h"
#include "shooter/ui/progression/onhook/OnHookWindow.h"
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"
#include "shooter/ui/progression/quest/QuestWindows.h"
#include "shooter/ui/progression/quest/TaskItem.h"
#include "shooter/ui/progression/shop/ShopItems.h"
#include "shooter/ui/progression/shop/UIFormShop.h"
#include "shooter/ui/progression/working/UIFormWorking.h"
#include "shooter/ui/progression/working/WorkingRewardWindow.h"
#include "shooter/ui/roster/CaptainWindows.h"
#include "shooter/ui/roster/ChickenPage.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/roster/UIFormTalent.h"
#include "shooter/ui/roster/ChooseCaptainWindow.h"
#include "shooter/ui/roster/equipment/Equipment10Item.h"
#include "shooter/ui/roster/equipment/EquipmentCompositionWindows.h"
#include "shooter/ui/roster/equipment/EquipmentLvupWindow.h"
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"
#include "shooter/ui/roster/equipment/EquipmentWindow.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {
namespace answers {

namespace pb = google::protobuf;

// The forms of an answer.
enum class Form { Success, Refusal, Negative, KeptSuccess, Int32Max, Int32Min, Int64Max, Int64Min, Rows };

// The name becomes the tail of a test's name, as in BuyGemA_KeptSuccess. GoogleTest accepts only
// letters, digits and underscores there and needs the names to differ, so a new form needs its own
// plain word here.
const char* FormName(Form form) {
  switch (form) {
    case Form::Success: return "Success";
    case Form::Refusal: return "Refusal";
    case Form::Negative: return "Negative";
    case Form::KeptSuccess: return "KeptSuccess";
    case Form::Int32Max: return "Int32Max";
    case Form::Int32Min: return "Int32Min";
    case Form::Int64Max: return "Int64Max";
    case Form::Int64Min: return "Int64Min";
    case Form::Rows: return "Rows";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that warns
  // about unhandled enum values can point at a form added without a name.
  return "";
}

// The entry count that Grow() gives the lists in Form::Rows. It must stay above both
// RowLimit::kListRows and Stores::kBagRows, or the upper bounds in Check() would hold even for a
// store that keeps whatever it is sent.
constexpr int kManyRows = 100000;

// Declared ahead because Row holds pointers to methods of this class, while the class itself needs
// Row complete for its static helpers.
class AnswersTest;

// What the player holds, by name: the profile's totals and counts, every record's counts
// (a record's key is in its name), the battle's counts.
using Snapshot = std::map<std::string, std::int64_t>;

// One answer type: a success of it in text format (each list with one entry, the model of
// the 100,000), its refusal ("-": it has none), the set-up of what takes it, the player's taps
// (or the routine) that ask for it until its answer is handled, the holdings (by name or
// name prefix) that a success may lower: what it costs or takes away, and what the success
// then holds: the totals and counts of the answer itself, or what it grants.
struct Row {
  // The message name without its package: Type() puts "Msg." in front. The last letter matters
  // too, since ScriptForm() replaces it with R to get the request, so BuyGemA answers BuyGemR.
  const char* answer;
  // Parsed as protobuf text, so field names are spelled as in the message, capitals included. A
  // list that is left empty here stays empty in Form::Rows, because Grow() has no first entry to
  // copy.
  const char* success;
  // An empty text and "-" differ. "" parses to a message with its fields at their defaults, which
  // is the refusal of an answer that says ok: true on success; "-" makes Cases() leave the refusal
  // out.
  const char* refusal;
  // Runs before the connection and before the first snapshot, so what it gives the player counts
  // as held beforehand and is not taken for an effect of the answer.
  void (AnswersTest::*setUp)();
  // Returns false when something it needs is not on screen, a tap does not go through, or the
  // answer is not handled by the deadline. The test then stops before comparing holdings that no
  // answer has touched.
  bool (AnswersTest::*ask)();
  // Matched as prefixes of the names Held() makes, and only in the forms that carry numbers below
  // 0. "piece" covers "pieces" and "piece 7 lv" alike, whereas "piece 5 " with its closing blank
  // covers piece 5 but not piece 55.
  std::vector<std::string> spends;
  // Final values and not differences. A reward of 40 gold on the 1000 from SetUp() is written as
  // 1040. Checked in Form::Success alone.
  Snapshot applies;
  // The answer is only shown (what the player holds does not change): its success shows a
  // list on screen instead.
  bool shown = false;
  // The fields from which the screen reads the success (the answer has no result code): the
  // kept-success form keeps them and sets every other number to -7.
  std::set<std::string> says = {};
  // What its refusal holds: the progress and times the answer carries whatever its result.
  Snapshot carries = {};
};

// Defined after the class, whose methods its entries point to. The one table serves Cases(), the
// test body and the test names, and these find a row by its index in it.
const std::vector<Row>& AnswerRows();

// Holds the row's index and not the row, so the parameter GoogleTest stores and copies stays
// small. The index is valid because the table is a constant built once per run.
struct Case {
  std::size_t row;
  Form form;
};

class AnswersTest : public ScreenTest, public ::testing::WithParamInterface<Case> {
 public:
  // Lays down what the player has in common for the rows: among others 1000 gold, 1000 gems, 50
  // energy, 100 power and two of each key. Many expected values in AnswerRows() are sums on these,
  // such as 1015 gold after an idle reward of 15, so changing a number here means changing those
  // rows too.
  void SetUp() override {
    ScreenTest::SetUp();
    // A folder that yields no resource ends the set-up here. GoogleTest does not run the body
    // after a fatal failure in SetUp(), so the run shows this one cause and not a missing button
    // in each test.
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    // Rows and texts the screens look up that these tables leave out are not what is checked.
    ExpectError("GetRecordById");
    ExpectError("no static config table");
    ExpectError("NetDisconnectWindow");
    Package("Common");
    RosterRows();
    Texts("English", {{"data_err", "data_err"}});
    // The holdings start above 0 where a row may lower them, so that a loss can be seen at all.
    // Chick 1 begins with 5 pieces, and a pack with 2 more must leave 7; skin 31 begins with 2
    // tokens, and 3 more must leave 5. A set-up of a row may replace a record by giving the same
    // cfgId again.
    Player().Gold(1000).Gems(1000).Energy(50).Set(&UserDataModel::power, 100).Set(&UserDataModel::playerLv, 5)
        .Set(&UserDataModel::curLevelIndex, 4).Set(&UserDataModel::curCaptainId, 1)
        .Set(&UserDataModel::equipmentToken, std::vector<int>{10, 10, 10, 10})
        .Set(&UserDataModel::curEquipment, std::vector<std::int64_t>{0, 0, 0, 0})
        .Set(&UserDataModel::chickenPackKey, 2).Set(&UserDataModel::superChickenPackKey, 2)
        .Set(&UserDataModel::equipmentPackKey, 2).Set(&UserDataModel::superEquipmentPackKey, 2)
        .Set(&UserDataModel::skinPackKey, 2)
        .Captain("cfgId: 1 lv: 3 owned: true").Captain("cfgId: 2 lv: 3 owned: true adTimes: 2")
        .Chick("cfgId: 1 owned: true lv: 1 quality: 1 piceCnt: 5").Chick("cfgId: 3 owned: true lv: 2 quality: 1 piceCnt: 9")
        .Skin("cfgId: 31 token: 2").Equipment("id: 7 cfgId: 1 lv: 2 quality: 2");
  }
  // The routine handles are let go first, while the screens and the game they work with still
  // exist. The resources are cleared last, after the base class has taken its part down.
  void TearDown() override {
    handles_.clear();
    GamePlayUIMgr::ResetForTesting();
    GameMgr::FinishCurrentGame();
    // The time scale is global and BattleSetUp() sets it to 0. Left so, it would carry over into
    // the next test, where game time would stand still.
    engine::Time::SetTimeScale(1.0);
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }

  // --- The answer in the form under test

  static const pb::Descriptor* Type(const Row& row) {
    // Finds message types that are linked into the program and gives null for any other name.
    // Cases() makes no test for a row whose type is null, which is why Parse() can use the result
    // without a check.
    return pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string("Msg.") + row.answer);
  }
  // Creates the message from its descriptor, so one function serves all rows without naming a C++
  // type. A text that does not parse marks the test as failed but still returns a message, as the
  // function has to hand one back.
  static std::unique_ptr<pb::Message> Parse(const Row& row, const char* text) {
    std::unique_ptr<pb::Message> m(pb::MessageFactory::generated_factory()->GetPrototype(Type(row))->New());
    EXPECT_TRUE(pb::TextFormat::ParseFromString(text, m.get())) << row.answer << ": " << text;
    return m;
  }
  // Every integer field (of nested records too) at `v32` or `v64`, by its width; the fields of
  // the answer itself named in `keep` keep their values.
  static void SetNumbers(pb::Message& m, std::int64_t v32, std::int64_t v64, const std::set<std::string>& keep = {}) {
    // Walks the fields by reflection. A plain number is set even when the success does not mention
    // it, so an answer gets hostile values in fields its text leaves out. Lists keep their length:
    // an empty one stays empty.
    const pb::Reflection* r = m.GetReflection();
    const pb::Descriptor* d = m.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      // Tested at the top level only, because the recursive calls below pass no `keep`. A field
      // with the same name inside a nested record is overwritten like the others.
      if (keep.count(f->name())) continue;
      switch (f->cpp_type()) {
        // The callers pass a `v32` that fits 32 bits, so the casts cut nothing off. For the int64
        // limits they give the int32 limit here and the wider one in `v64`.
        case pb::FieldDescriptor::CPPTYPE_INT32:
          if (f->is_repeated()) {
            for (int k = 0; k < r->FieldSize(m, f); ++k) r->SetRepeatedInt32(&m, f, k, static_cast<std::int32_t>(v32));
          } else {
            r->SetInt32(&m, f, static_cast<std::int32_t>(v32));
          }
          break;
        case pb::FieldDescriptor::CPPTYPE_INT64:
          if (f->is_repeated()) {
            for (int k = 0; k < r->FieldSize(m, f); ++k) r->SetRepeatedInt64(&m, f, k, v64);
          } else {
            r->SetInt64(&m, f, v64);
          }
          break;
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
          if (f->is_repeated()) {
            for (int k = 0; k < r->FieldSize(m, f); ++k) SetNumbers(*r->MutableRepeatedMessage(&m, f, k), v32, v64);
          } else if (r->HasField(m, f)) {
            // Only a record that is present is entered. Asking for the mutable record of an absent
            // field would create it, and the answer would then carry a record the success never
            // had.
            SetNumbers(*r->MutableMessage(&m, f), v32, v64);
          }
          break;
        // Enums, bools and strings are left as the success has them. This is what makes the number
        // forms bite: the answer still says rlt: Success or ok: true, so the screen goes on to
        // take its numbers.
        default: break;
      }
    }
  }
  // Every list of records with `n` entries made from its first: the ids counted up from 1;
  // every list of plain numbers with `n` copies of its first.
  static void Grow(pb::Message& m, int n) {
    // Works on the message in place and goes down into single records, because a list may sit
    // inside one, as qualityUpRewardState does inside the info of PlayerInfoA. Lists within the
    // entries of a list are copied but not grown.
    const pb::Reflection* r = m.GetReflection();
    const pb::Descriptor* d = m.GetDescriptor();
    // The fields that tell records apart. Without fresh values in them the 100,000 entries would
    // share one id, a store keyed by id would end with one record, and its limit would not be put
    // to the test.
    static const std::set<std::string> ids{"id", "cfgId", "jobCfgId", "activeId"};
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      if (f->is_repeated() && f->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT32 && r->FieldSize(m, f) > 0) {
        const std::int32_t first = r->GetRepeatedInt32(m, f, 0);
        // Starts at the present size, so the entries already there stay and the list ends with
        // exactly `n`. The value is repeated as it is, since a plain number has no id to count up.
        for (int k = r->FieldSize(m, f); k < n; ++k) r->AddInt32(&m, f, first);
        continue;
      }
      if (f->is_repeated() && f->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT64 && r->FieldSize(m, f) > 0) {
        const std::int64_t first = r->GetRepeatedInt64(m, f, 0);
        for (int k = r->FieldSize(m, f); k < n; ++k) r->AddInt64(&m, f, first);
        continue;
      }
      if (f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) continue;
      if (!f->is_repeated()) {
        if (r->HasField(m, f)) Grow(*r->MutableMessage(&m, f), n);
        continue;
      }
      if (r->FieldSize(m, f) == 0) continue;
      // A copy taken before the list is cleared. The reference to the first entry would no longer
      // be usable after ClearField().
      std::unique_ptr<pb::Message> model(r->GetRepeatedMessage(m, f, 0).New());
      model->CopyFrom(r->GetRepeatedMessage(m, f, 0));
      r->ClearField(&m, f);
      // The list is rebuilt from nothing, so the first entry is renumbered as well: a success with
      // piece id 41 arrives here with ids 1 to 100000, and the 41 belongs to the 41st entry. The
      // other fields repeat the model.
      for (int k = 0; k < n; ++k) {
        pb::Message* entry = r->AddMessage(&m, f);
        entry->CopyFrom(*model);
        const pb::Reflection* er = entry->GetReflection();
        for (int j = 0; j < entry->GetDescriptor()->field_count(); ++j) {
          const pb::FieldDescriptor* g = entry->GetDescriptor()->field(j);
          // An id list inside an entry is passed over, because the setters below are for single
          // values and may not be used on a repeated field.
          if (!ids.count(g->name()) || g->is_repeated()) continue;
          if (g->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT32) er->SetInt32(entry, g, k + 1);
          if (g->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT64) er->SetInt64(entry, g, k + 1);
        }
      }
    }
  }
  // Looks at the type and not at one message, so a number that the success leaves unset counts
  // too, just as SetNumbers() would set it. The depth bound ends the search in types that contain
  // themselves: levels 0 to 4 are looked at, deeper ones are taken as having no numbers.
  static bool HasNumbers(const pb::Descriptor* d, int depth = 0) {
    if (depth > 4) return false;
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT32 || f->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT64) {
        return true;
      }
      if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE && HasNumbers(f->message_type(), depth + 1)) return true;
    }
    return false;
  }
  // Counts the lists that Grow() can lengthen: records, int32 and int64. A list of strings or
  // enums alone gives no Rows case, since that case would send the unchanged success.
  static bool HasLists(const pb::Descriptor* d) {
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      if (f->is_repeated() && (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT32 ||
                               f->cpp_type() == pb::FieldDescriptor::CPPTYPE_INT64)) {
        return true;
      }
      if (f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) continue;
      // The repeated test comes first, so a list of records answers at once and its entry type is
      // not searched.
      if (f->is_repeated() || HasLists(f->message_type())) return true;
    }
    return false;
  }
  // The refusal is built from its own text, the other forms from the success with something
  // changed in it. A refusal is therefore sent with exactly what the row says and its numbers are
  // not altered.
  static std::unique_ptr<pb::Message> Make(const Row& row, Form form) {
    if (form == Form::Refusal) return Parse(row, row.refusal);
    auto m = Parse(row, row.success);
    constexpr std::int64_t k32 = std::numeric_limits<std::int32_t>::max(), l32 = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t k64 = std::numeric_limits<std::int64_t>::max(), l64 = std::numeric_limits<std::int64_t>::min();
    switch (form) {
      case Form::Negative: SetNumbers(*m, -7, -7); break;
      // The numbers that tell the screen it succeeded keep their values and the rest go to -7.
      // EquipmentLvUpA keeps curLv: 3, so the level-up is accepted while curToken and curGold
      // arrive as -7.
      case Form::KeptSuccess: SetNumbers(*m, -7, -7, row.says); break;
      // Both widths get the int32 limit, so a 64-bit field holds 2147483647 here. Adding to that
      // goes wrong only where the total is kept in 32 bits, which the int64 form below would not
      // show as plainly.
      case Form::Int32Max: SetNumbers(*m, k32, k32); break;
      case Form::Int32Min: SetNumbers(*m, l32, l32); break;
      // Each width at its own limit: a 32-bit field cannot hold the int64 one.
      case Form::Int64Max: SetNumbers(*m, k32, k64); break;
      case Form::Int64Min: SetNumbers(*m, l32, l64); break;
      case Form::Rows: Grow(*m, kManyRows); break;
      // Success goes out as it was parsed.
      default: break;
    }
    return m;
  }
  // From now on the row's request gets the answer in `form`.
  void ScriptForm(const Row& row, Form form) {
    // The message is turned into JSON because Script() takes the answer in that form. This has to
    // come after Connect() and before the row's `ask`, so that the answer is waiting when the
    // request goes out.
    const auto m = Make(row, form);
    std::string text;
    pb::util::JsonPrintOptions options;
    // Keeps the keys as the message spells them. Protobuf's default would rewrite names with
    // underscores to camel case.
    options.preserve_proto_field_names = true;
    ASSERT_TRUE(pb::util::MessageToJsonString(*m, &text, options).ok());
    std::string request = row.answer;
    // Requests and answers differ in their last letter: ExchangeGoldA becomes ExchangeGoldR.
    request.back() = 'R';
    Script(request, row.answer, json::parse(text));
  }

  // --- What the player holds

  static Snapshot Held() {
    // Flattens the stores into one map of names and numbers, so two states compare with a plain
    // ==, and a failure prints what differs. The names are a contract with AnswerRows(): a name
    // changed here must be changed in each row that refers to it, by whole name or by prefix. A
    // store that does not exist adds no names, and Check() reports a name that disappears as gone.
    Snapshot h;
    if (const auto* u = MainContainer::Instance().Resolve<UserDataModel>()) {
      // The answers name two of these the other way round: the Power: 20 of PlayerInfoA has to end
      // up in `energy` and its Energy: 7 in `power`. Likewise curPower is expected under "energy",
      // and the curEnergy of UpgradeLeaderA under "power".
      h["gold"] = u->gold, h["gems"] = u->gem, h["energy"] = u->energy, h["power"] = u->power;
      h["exp"] = u->playerExp, h["level"] = u->playerLv, h["level-ups"] = u->lvUpNum;
      h["achievements"] = u->curRewardLvIndex, h["gifts"] = u->curGiftIndex, h["sign-ins"] = u->newSignIndex;
      h["energy ads"] = u->addEnergyRemaining, h["talent ads"] = u->talentAdTimes, h["talent level"] = u->talentLv;
      h["idle gold"] = u->onHookGoldPerMin, h["fights"] = u->fightTimes;
      h["chick keys"] = u->chickenPackKey, h["senior chick keys"] = u->superChickenPackKey;
      h["equipment keys"] = u->equipmentPackKey, h["senior equipment keys"] = u->superEquipmentPackKey;
      h["skin keys"] = u->skinPackKey;
      // Counted from 1 to match the answers' getToken1 to getToken4, so "token 1" is
      // equipmentToken[0].
      for (std::size_t t = 0; t < u->equipmentToken.size(); ++t) h["token " + std::to_string(t + 1)] = u->equipmentToken[t];
      for (std::size_t q = 0; q < u->qualityUpRewardStates.size(); ++q) {
        h["quality reward " + std::to_string(q + 1)] = u->qualityUpRewardStates[q];
      }
    }
    // The plural holds the number of records and the singular with an id their contents. The size
    // is what the row limit is checked against, and a prefix such as "captain" covers both.
    h["captains"] = static_cast<std::int64_t>(GameData::AllLeader().size());
    for (const auto& [id, c] : GameData::AllLeader()) {
      const std::string k = "captain " + std::to_string(id);
      // The owned flag is stored as 0 or 1, so losing a captain shows as a value that fell, like
      // any other loss.
      h[k + " lv"] = c.Lv.Value(), h[k + " ads"] = c.AdTimes.Value(), h[k + " owned"] = c.Owned.Value();
    }
    h["chicks"] = static_cast<std::int64_t>(GameData::AllMember().size());
    for (const auto& [id, c] : GameData::AllMember()) {
      const std::string k = "chick " + std::to_string(id);
      h[k + " lv"] = c.Lv.Value(), h[k + " pieces"] = c.PiceCnt.Value(), h[k + " quality"] = c.Quality.Value();
      h[k + " owned"] = c.Owned.Value();
    }
    h["skins"] = static_cast<std::int64_t>(GameData::AllSkin().size());
    for (const auto& [id, s] : GameData::AllSkin()) h["skin " + std::to_string(id) + " tokens"] = s.Token.Value();
    h["pieces"] = static_cast<std::int64_t>(GameData::AllEquipment().size());
    for (const auto& [id, p] : GameData::AllEquipment()) {
      const std::string k = "piece " + std::to_string(id);
      h[k + " lv"] = p.Lv.Value(), h[k + " quality"] = p.Quality.Value(), h[k + " cfg"] = p.CfgId.Value();
    }
    h["talents"] = static_cast<std::int64_t>(GameData::AllTalents().size());
    for (const auto& [id, t] : GameData::AllTalents()) h["talent " + std::to_string(id) + " lv"] = t.Lv.Value();
    h["jobs"] = static_cast<std::int64_t>(GameData::AllWorkingInfo().size());
    for (const auto& [id, j] : GameData::AllWorkingInfo()) h["job " + std::to_string(id) + " left"] = j.LeftTimes.Value();
    h["activities"] = static_cast<std::int64_t>(GameData::AllActiveInfo().size());
    for (const auto& [id, a] : GameData::AllActiveInfo()) {
      const std::string k = "activity " + std::to_string(id);
      h[k + " left"] = a.LeftTimes.Value(), h[k + " buy"] = a.CanBuyTimes.Value(), h[k + " lv"] = a.Lv.Value();
    }
    // The pass, the offer and the quest records are held only once there is one. Before the first
    // answer their names are missing from the snapshot, and their appearance is enough to make it
    // differ.
    if (const auto& bp = GameData::BPInfo()) h["pass score"] = bp->TotalScore, h["pass finals"] = bp->FinalRewardReceiveTimes;
    if (const auto& ad = GameData::AdPromotionInfo()) h["offer ads"] = ad->AdTimes, h["offer shows"] = ad->ShowTimes;
    if (const auto& daily = GameData::DailyQuestInfo()) {
      h["daily score"] = daily->score(), h["daily quests"] = daily->questinfos_size();
      // One name per quest id, so quests with the same id would overwrite each other here. The
      // size in "daily quests" still counts them all.
      for (const auto& q : daily->questinfos()) h["daily quest " + std::to_string(q.cfgid()) + " progress"] = q.progress();
    }
    if (const auto& event = GameData::ActiveQuestInfo()) {
      h["event score"] = event->score(), h["event quests"] = event->questinfos_size();
    }
    // A battle's data is there only when a set-up or an answer has registered it, so most rows
    // have no battle names in either snapshot.
    if (const auto* battle = MainContainer::Instance().Resolve<BattleDataModel>()) {
      h["battle revives"] = battle->rebirthRemaining, h["battle ads"] = battle->adTimes, h["battle gold"] = battle->gold();
    }
    return h;
  }
  // The records filed under an id below 1 (an offered piece keeps any id of its own but 0).
  static std::vector<std::string> RecordsWithoutId() {
    // Returns the offending records by kind and id, not just whether there are any, so that the
    // comparison with an empty list prints them.
    std::vector<std::string> bad;
    const auto check = [&bad](const char* kind, std::int64_t id) {
      if (id < 1) bad.push_back(std::string(kind) + " " + std::to_string(id));
    };
    for (const auto& [id, r] : GameData::AllLeader()) check("captain", id);
    for (const auto& [id, r] : GameData::AllMember()) check("chick", id);
    for (const auto& [id, r] : GameData::AllSkin()) check("skin", id);
    for (const auto& [id, r] : GameData::AllTalents()) check("talent", id);
    for (const auto& [id, r] : GameData::AllWorkingInfo()) check("job", id);
    for (const auto& [id, r] : GameData::AllActiveInfo()) check("activity", id);
    // A negative id of an offered piece is passed on as 1 and so accepted. An id of 0 is reported
    // for an offered piece too, and an ordinary piece needs 1 or more.
    for (const auto& [id, p] : GameData::AllEquipment()) check("piece", p.IsAdPromotion.Value() && id < 0 ? 1 : id);
    return bad;
  }
  // The most children of a list on screen.
  static int LongestList(const ui::Component* from) {
    // Goes through the whole tree below `from`, also into the items of a list, and keeps the
    // largest count found. Without a root it gives 0.
    int most = 0;
    if (!from) return most;
    if (const auto* list = dynamic_cast<const ui::List*>(from)) most = list->numChildren();
    for (const auto& child : from->children()) {
      if (const auto* c = dynamic_cast<const ui::Component*>(child.get())) most = std::max(most, LongestList(c));
    }
    return most;
  }

  // The first two checks hold for all forms. They are also all that the Int32Max and Int64Max
  // forms are checked for: a total that overflowed and wrapped round shows up as a value below 0.
  void Check(const Row& row, Form form, const Snapshot& before, const Snapshot& after) {
    for (const auto& [name, value] : after) EXPECT_GE(value, 0) << name;
    EXPECT_EQ(RecordsWithoutId(), std::vector<std::string>{});
    const auto spent = [&row](const std::string& name) {
      // rfind() with start 0 can match only at the beginning, which makes it a prefix test. An
      // empty `spends` gives false, so nothing may fall.
      return std::any_of(row.spends.begin(), row.spends.end(),
                         [&](const std::string& s) { return name.rfind(s, 0) == 0; });
    };
    switch (form) {
      case Form::Success:
        if (row.shown) {
          // For an answer that is only displayed, a changed holding would mean it was credited too
          // early. The list on screen proves that the answer arrived.
          EXPECT_EQ(after, before);
          EXPECT_GE(LongestList(root()), 1) << "the success shows no list";
        } else {
          EXPECT_NE(after, before) << "the success changed nothing the player holds";
        }
        // A name that is missing fails just as a wrong value does, which matters for records the
        // answer creates, such as "piece 101 cfg".
        for (const auto& [name, value] : row.applies) {
          const auto it = after.find(name);
          EXPECT_TRUE(it != after.end() && it->second == value)
              << name << " should be " << value << " after the success, is "
              << (it == after.end() ? "gone" : std::to_string(it->second));
        }
        break;
      case Form::Refusal: {
        // The whole snapshot must match, apart from the names in `carries`. The refused
        // TalentLvUpA brings curGold: 2000 and adTimes: 4: "talent ads" must go from 1 to 4, while
        // the gold must stay at 1000.
        Snapshot expected = before;
        for (const auto& [name, value] : row.carries) expected[name] = value;
        EXPECT_EQ(after, expected);
        break;
      }
      case Form::Negative:
      case Form::KeptSuccess:
      case Form::Int32Min:
      case Form::Int64Min:
        // Walks over what was held before, so new names and higher values pass and only a loss
        // fails. A -7 added to 1000 gold would leave 993, and a -7 taken as the new total would
        // leave less still; both are caught.
        for (const auto& [name, value] : before) {
          if (spent(name)) continue;
          const auto it = after.find(name);
          EXPECT_TRUE(it != after.end() && it->second >= value)
              << name << " was " << value << ", now " << (it == after.end() ? "gone" : std::to_string(it->second));
        }
        break;
      case Form::Rows:
        // The limit applies to what is added, so a store that already had records may end up that
        // much above it. Names that are missing count as 0, as with the quests before they first
        // arrive.
        for (const char* store : {"captains", "chicks", "skins", "talents", "jobs", "activities", "daily quests",
                                  "event quests"}) {
          const auto b = before.count(store) ? before.at(store) : 0;
          const auto a = after.count(store) ? after.at(store) : 0;
          EXPECT_LE(a, b + static_cast<std::int64_t>(engine::RowLimit::kListRows)) << store;
        }
        // Pieces have a limit of their own, kBagRows. at() is fine here because Held() writes
        // "pieces" whatever the player has.
        EXPECT_LE(after.at("pieces"), before.at("pieces") + static_cast<std::int64_t>(Stores::kBagRows));
        // These have no size entry in the snapshot, so their names are counted instead.
        EXPECT_LE(std::count_if(after.begin(), after.end(),
                                [](const auto& held) { return held.first.rfind("quality reward ", 0) == 0; }),
                  static_cast<std::ptrdiff_t>(engine::RowLimit::kListRows));
        EXPECT_LE(LongestList(root()), static_cast<int>(engine::RowLimit::kListRows));
        // Checks the rewards in the data of the pack windows, so that a long list is noticed there
        // and not only by the items it puts on screen.
        for (const OpenPackWindowData& pack : packWindows) EXPECT_LE(pack.Rewards.size(), engine::RowLimit::kListRows);
        break;
      default: break;
    }
  }

  // --- Asking

  // Runs the routine until it has ended (its answer handled).
  template <class V>
  bool Await(RequestRoutine<V> routine) {
    // The routine is moved into shared ownership because the started coroutine works on it by
    // reference while the lambda asks whether it has finished. The call below is qualified because
    // this method would otherwise hide the free function Await.
    auto held = std::make_shared<RequestRoutine<V>>(std::move(routine));
    handles_.push_back(engine::StartRoutine(testing::Await(*held)));
    return Pump([held] { return held->IsFinished(); }, engine::test::kManyEventsDeadline);
  }
  // The request of type R went out, and the input lock it took is gone again: frames of 1/30
  // s (a claim may hold the lock for a moment of game time after its answer), the first
  // before the lock is looked at.
  template <class R>
  bool Handled() {
    // Used by the rows that go through a screen. It works as a link in a chain of &&: the taps
    // come first, then the request and its answer, then any windows that the answer opens.
    SentHex<R>();
    Frame();
    return engine::test::WaitUntil([this] { return !root()->modalWaiting() && root()->touchable(); },
                                   [this] { Frame(); }, engine::test::kManyEventsDeadline);
  }

  // --- The rows' set-ups and askings (AnswerRows() below)

  void Nothing() {}

  void PlayerInfoSetUp() { ExpectError("constellation: talent progress"); }  // a talent level past the chart
  // This and the list requests below have no screen: the client's routine is run directly and what
  // it stores is checked.
  bool PlayerInfo() { return Await(client->IGetPlayerInfo()); }
  bool AllLeaders() { return Await(client->IAllLeader()); }
  bool AllMembers() { return Await(client->IAllMembers()); }
  bool AllTalents() { return Await(client->IAllTalent()); }
  bool AllSkins() { return Await(client->IAllSkin()); }
  bool AllEquipment() { return Await(client->IAllEquipment()); }
  bool AllJobs() { return Await(client->IAllWorkingInfos()); }
  bool AllActivities() { return Await(client->IAllActiveInfos()); }
  bool DailyQuests() { return Await(client->IGetQuestInfo()); }
  bool EventQuests() { return Await(client->IGetActiveQuestInfo()); }
  bool AdOffer() { return Await(client->IGetAdPromotion()); }
  bool PassInfo() { return Await(client->IGetBattlePassInfo()); }
  // The fight is started in chapter 1, level 1, and level_config gets the matching row. The answer
  // then sets the revives and ads of the battle data.
  void FightSetUp() {
    Rows<Config::level_config>({"chapter: 1 max_level: 10 show_ad: 1"});
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
  }
  bool Fight() { return Await(client->IFight(false, 0)); }

  // --- Roster screens

  ui::Component* ListItem(ui::List* list, int index) {
    // Translates the item's index into that of its child, because a list need not have a child for
    // each item at the same position. The result is null without a list, or when the child is not
    // a component.
    return list ? dynamic_cast<ui::Component*>(list->GetChildAt(list->ItemIndexToChildIndex(index)).get()) : nullptr;
  }
  void CaptainsSetUp() {
    Package("ChooseRole");
    Package("Main");
    // Replaces the owned captain 2 of SetUp(), who could not be bought any more.
    Player().Captain("cfgId: 2 lv: 0 owned: false adTimes: 0");
  }
  bool BuyCaptain() {
    auto* w = Open<ChooseCaptainWindow>();
    ui::Component* item = ListItem(w->mListView.get(), 1);
    ScrollTo(item, "GemBtn");
    return Tap(item, "GemBtn") && Handled<Msg::BuyCaptianR>();
  }
  void CaptainAdSetUp() {
    CaptainsSetUp();
    // Same captain, still not owned, but with 2 ads on his count. The answer holds no number, only
    // ok: true, so the change in "captain 2 ads" is made on the client and is allowed for in the
    // row's `spends`.
    Player().Captain("cfgId: 2 lv: 0 owned: false adTimes: 2");
  }
  bool WatchCaptainAd() {
    auto* w = Open<ChooseCaptainWindow>();
    ui::Component* item = ListItem(w->mListView.get(), 1);
    ScrollTo(item, "AdBtn");
    return Tap(item, "AdBtn") && Handled<Msg::WatchLeaderAdR>();
  }
  void CaptainLvUpSetUp() {
    Package("ChooseRole");
    Package("Main");
  }
  bool CaptainLvUp() {
    auto* w = Open<CaptainLvUpWindow>(std::int32_t{2});
    return Tap(w->contentPane(), "LvUpBtn") && Handled<Msg::UpgradeLeaderR>();
  }
  void EquipmentSetUp() {
    ExpectError("equipment_add_value");  // a level or quality past the bonus table
    Package("ChooseRole");
    // The price of 980 fits the 1000 gems from SetUp() and leaves the 20 that the answer states.
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 equipment10_pre_cost: 1500 equipment10_cost: 980"});
  }
  bool TenDraw() {
    // The tile is created on its own and put under the root, without the page that normally holds
    // it. The cast gives null when the package's object is of another class, and the row then
    // fails as not handled.
    auto tile = std::dynamic_pointer_cast<Equipment10Item>(ui::Package::CreateObject("ChooseRole", "Equipment10Item"));
    if (!tile) return false;
    root()->AddChild(tile);
    return Tap(tile.get(), "n18") && Handled<Msg::OpenEquipment10R>();
  }
  bool EquipmentLvUp() {
    auto* w = Open<EquipmentLvupWindow>(ExLong(7));
    return Tap(w->contentPane(), "LvupBtn") && Handled<Msg::EquipmentLvUpR>();
  }
  void AdPieceSetUp() {
    EquipmentSetUp();
    // A piece on offer under id 5. The answer names the id the claimed piece gets: with id: 55 the
    // entry "piece 5 " may go, and "piece 55 cfg" must be 2, taken over from this piece.
    Player().Equipment("id: 5 cfgId: 2 lv: 3 quality: 4 isAdPromotion: true");
  }
  bool ClaimAdPiece() {
    auto* w = Open<EquipmentAdPromotionWindow>(std::int64_t{5});
    return Tap(w->contentPane(), "Btn") && Handled<Msg::ReceiveEquipmentAdPromotionR>();
  }
  void BagSetUp() {
    EquipmentSetUp();
    // Three pieces alike in cfgId, level and quality, as the merge takes 5, 9 and 12 together. The
    // salvage uses only 5 and 9. Piece 7 from SetUp() is not touched by either.
    for (const char* piece : {"id: 5 cfgId: 2 lv: 1 quality: 3", "id: 9 cfgId: 2 lv: 1 quality: 3",
                              "id: 12 cfgId: 2 lv: 1 quality: 3"}) {
      Player().Equipment(piece);
    }
  }
  bool TapPiece(EquipmentWindow* w, std::int64_t id) {
    // Looks the piece up by id, since its place depends on how the window orders the bag. Entry i
    // of mEquipments has to belong to child i of the list for the tap to hit the right piece.
    for (std::size_t i = 0; i < w->mEquipments.size(); ++i) {
      if (w->mEquipments[i].Id.Value() != id) continue;
      auto* item = dynamic_cast<ui::Component*>(w->mList->GetChildAt(static_cast<int>(i)).get());
      ScrollTo(item);
      return Tap(item);
    }
    ADD_FAILURE() << "piece " << id << " is not listed";
    return false;
  }
  // The token window that credits the amounts, when it opened: dismissed by a tap anywhere.
  bool DismissTokens() {
    auto* tokens = WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>();
    // Not an error: a refusal has nothing to credit and opens no window, and the same `ask` serves
    // all forms of the row.
    if (!tokens || !tokens->isShowing()) return true;
    if (!UntilPlayed([&] { return Child(tokens->contentPane(), "n4")->visible(); })) return false;
    return Tap(tokens->contentPane()) && UntilPlayed([&] { return !tokens->isShowing(); });
  }
  void MergeSetUp() {
    BagSetUp();
    ExpectError("equipment quality");  // the result window shows a new piece of a quality past the table
  }
  // The merge's result window, when it opened: dismissed by taps anywhere once it takes them
  // (it then opens the token window with the answer's gold and tokens).
  bool DismissComposition() {
    auto* result = WindowMgr::Instance().GetWindow<EquipmentCompositionWindow>();
    // As with the token window, a result that did not open leaves nothing to dismiss, and the
    // chain in Merge() goes on.
    if (!result || !result->isShowing()) return true;
    ui::Component* com = result->contentPane();
    auto* reveal = dynamic_cast<ui::Component*>(Child(com, "n12"));
    ui::Transition* t0 = reveal ? reveal->GetTransition("t0") : nullptr;
    // Waits until the reveal is visible and its transition has ended, since the window does not
    // take a tap before that. If the part named n12 is missing, the condition stays false and the
    // row fails at the deadline.
    if (!UntilPlayed([&] { return reveal && reveal->visible() && !(t0 && t0->playing()); })) return false;
    return Tap(com) && UntilPlayed([&] { return !result->isShowing(); });
  }
  bool Salvage() {
    auto* w = Open<EquipmentWindow>();
    // In state 0 the window is first switched over with ChangeTagBtn2, before the pieces are
    // picked. If it opens in the other state, a tap here is not needed.
    if (w->mShowState->selectedIndex() == 0 && !Tap(w->contentPane(), "ChangeTagBtn2")) return false;
    for (const int id : {5, 9}) {
      if (!TapPiece(w, id)) return false;
    }
    return Tap(w->contentPane(), "DBtn") && Handled<Msg::DecompositionEquipmentR>() && DismissTokens();
  }
  bool Merge() {
    auto* w = Open<EquipmentWindow>();
    for (const int id : {5, 9, 12}) {
      if (!TapPiece(w, id)) return false;
    }
    // The order counts: the result window has to go before the tokens are looked for, because
    // closing it is what opens the token window that books the gold and tokens.
    return Tap(w->contentPane(), "QBtn") && Handled<Msg::CompositionEquipmentR>() && DismissComposition() &&
           DismissTokens();
  }

  // --- Progression screens

  void IdleSetUp() {
    Package("Menu");
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 onhook_recieve_cd: 600 onhook_reward_max: 28800 onhook_watch_ad_reward: 2"});
    // Puts the start 3600 back, past the 600 of onhook_recieve_cd and short of the 28800 of
    // onhook_reward_max, so a reward is waiting to be claimed.
    Player().Set(&UserDataModel::onHookGoldPerMin, 12).In(&UserDataModel::onHookStartTime, -3600);
  }
  // The window asks for its list by itself when it opens, so there is nothing to tap. The request
  // has been dealt with once it stops refreshing.
  bool IdleList() {
    auto* w = Open<OnHookWindow>();
    return Pump([w] { return !w->refreshing(); }, engine::test::kManyEventsDeadline);
  }
  void IdleClaimSetUp() {
    IdleSetUp();
    // Opening the window sends a request of its own before the claim can be tapped. That one gets
    // this fixed answer, so that only the claim's answer comes in the form under test.
    Answer<Msg::OnHookRewardInfoA>("rewards { type: GR_Gold num: 15 }");
  }
  bool IdleClaim() {
    auto* w = Open<OnHookWindow>();
    if (!Pump([w] { return !w->refreshing(); })) return false;
    return Tap(w->contentPane(), "ReceiveBtn") && Handled<Msg::ReceiveOnHookRewardR>();
  }
  void EnergySetUp() {
    Package("Menu");
    Package("Battle");  // the animated tips
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 tilijiage: 50 tiligoumai: 30 tilicishu: 5 guanggaotili: [0, 10, 20, 30, 40, 50]"});
    // Five ads left, so the ad button can be used; the success then brings the count to 4.
    Player().Set(&UserDataModel::addEnergyRemaining, 5);
  }
  bool BuyEnergy() {
    auto* w = Open<AddEnergyWindow>();
    return Tap(w->contentPane(), "GoldBtn") && Handled<Msg::BuyPowerR>();
  }
  bool AdEnergy() {
    auto* w = Open<AddEnergyWindow>();
    return Tap(w->contentPane(), "AdBtn") && Handled<Msg::WatchPowerAdR>();
  }
  void SignSetUp() {
    Package("Menu");
    Rows<Config::Sign>({"id: 1 title: \"day1\" reward1: 1 parameter11: 100 reward2: 2 parameter21: 5",
                        "id: 2 title: \"day2\" reward1: 1 parameter11: 50"});
    // No day taken yet and the next sign-in due since 5, so day 1 can be claimed. Its reward types
    // 1 and 2 pay gold and gems: 1000 + 100 and 1000 + 5.
    Player().Set(&UserDataModel::newSignIndex, 0).In(&UserDataModel::nextNewSignTime, -5);
  }
  bool SignIn() {
    auto* w = Open<SignWindow>();
    return Tap(w->contentPane(), "Btn") && Handled<Msg::ReceiveNewSignRewardR>();
  }
  void AchievementSetUp() {
    Package("Menu");
    Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 1 parameter1: 100 reward2: 2 parameter2: 5"});
    // Chapter 4 is the one with an unlock reward here, 6 pieces of chick 3. Added to the 9 from
    // SetUp() they make the 15 that the row expects.
    Rows<Config::level_config>({"chapter: 1 max_level: 10", "chapter: 2 max_level: 10",
                                "chapter: 4 max_level: 10 unlock_reward: 10 unlock_reward_id: 3 unlock_reward_num: 6"});
  }
  bool Achievement() {
    auto* w = Open<LevelRewardWindow>();
    Frame();
    LvRewardItem* item = w->mItems.empty() ? nullptr : w->mItems.back().get();
    ScrollTo(item, "Btn");
    return Tap(item, "Btn") && Handled<Msg::ReceiveAchievementRewardR>();
  }
  bool ChapterReward() {
    auto* w = Open<LvUnLockWindow>();
    return Tap(w->contentPane(), "Btn") && Handled<Msg::ReceiveChapterRewardR>();
  }
  void LevelUpSetUp() {
    Package("Menu");
    // The id matches the player level 5 of SetUp(). The answer has no amounts, so the rewards come
    // from this row: 5 on 50 energy, 10 on 1000 gems, 200 on 1000 gold.
    Rows<Config::player>({"id: 5 power: 5 gem: 10 gold: 200 unlock_buff: [0]"});
    Player().Set(&UserDataModel::lvUpNum, 1);
  }
  bool LevelUp() {
    auto* w = Open<LvUpWindow>();
    return Tap(w->contentPane(), "Btn") && Handled<Msg::PlayLvUpAnimationR>();
  }

  void ShopSetUp() {
    Package("Shop");
    Rows<Config::dgchange>({"id: 1 diam: 0 gold: 100", "id: 2 diam: 20 gold: 500", "id: 3 diam: 50 gold: 1500"});
    Rows<Config::homegift>({"id: 1 num: 10 type: 1", "id: 2 num: 20 type: 2", "id: 3 num: 30 type: 2"});
    Rows<Config::shop_gem>({"id: 1 num: 60 iap_id: 1 show_hot: 0"});
    Rows<Config::iap_config>({R"(id: 1 product_id_android: "gem_small")"});
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 res_pack_price: 30 equipment_pack_price: 40 skin_pack_price: 50"});
    Rows<Config::unlock_sys>({"id: 18 unlock_condition: 0"});
    // No gift taken and the time of the next one already past, so the free gems can be claimed at
    // once.
    Player().Set(&UserDataModel::curGiftIndex, 0).In(&UserDataModel::nextGiftTime, -1);
  }
  // Shared by the shop rows. A row that needs a store price must set it before calling this, as
  // BuyGems() does.
  UIFormShop* Shop() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormShop>("Shop", "ShopUI", root(), false);
    page->DoShow();
    return page;
  }
  // The second exchange costs 20 gems for 500 gold by the rows in ShopSetUp(), which agrees with
  // the 980 gems and 1500 gold of the answer.
  bool ExchangeGold() {
    UIFormShop* page = Shop();
    ScrollTo(page->com(), "GoldItem2.Btn");
    return Tap(page->com(), "GoldItem2.Btn") && Handled<Msg::ExchangeGoldR>();
  }
  bool HomeGift() {
    UIFormShop* page = Shop();
    ScrollTo(page->mFreeGemItem.get(), "n15");
    return Tap(page->mFreeGemItem.get(), "n15") && Handled<Msg::ReceiveHomeGiftR>();
  }
  // A purchase takes several steps in a fixed order. The button is enabled only after the price is
  // there; the tap first asks for an order number, answered with 77; then the store pays, and only
  // then does BuyGemR go out, the request whose answer is under test.
  bool BuyGems() {
    Store().Price("gem_small", "US$0.99");
    UIFormShop* page = Shop();
    auto* gems = dynamic_cast<ShopGemItem*>(page->com()->GetChild<ui::List>("GemList")->GetChildAt<ui::Component>(0).get());
    if (!gems || !UntilPlayed([gems] { return gems->mBtn->enabled(); })) return false;
    Answer<Msg::PreIapA>("orderNo: 77");
    Store().Pays();
    ScrollTo(gems, "Btn");
    return Tap(gems, "Btn") && Handled<Msg::BuyGemR>();
  }
  template <class R>
  bool OpenPack(std::shared_ptr<ShopPackItem> UIFormShop::*item) {
    // The pointer to a member picks the pack's tile on a page that is created here, and R names
    // the request which that tile must send. The five packs below differ in nothing else.
    UIFormShop* page = Shop();
    ShopPackItem* pack = (page->*item).get();
    ScrollTo(pack, "Btn");
    return Tap(pack, "Btn") && Handled<R>();
  }
  bool ChickPack() { return OpenPack<Msg::OpenChickBoxR>(&UIFormShop::mChickenItem); }
  bool SeniorChickPack() { return OpenPack<Msg::OpenSeniorChickBoxR>(&UIFormShop::mSuperChickenItem); }
  bool EquipmentPack() { return OpenPack<Msg::OpenEquipmentBoxR>(&UIFormShop::mEquipmentItem); }
  bool SeniorEquipmentPack() { return OpenPack<Msg::OpenSeniorEquipmentBoxR>(&UIFormShop::mSuperEquipmentItem); }
  bool SkinPack() { return OpenPack<Msg::OpenSkinBoxR>(&UIFormShop::mSkinItem); }

  void ActivitySetUp() {
    Package("Active");
    Rows<Config::active>({"id: 1 need_power: 6 need_gem: [0, 10, 20, 30] unlock_chapter: 0 chapter_id: [0, 1001, 1002, 1003]"});
    // The free entries are used up and one may still be bought, which is the state in which buying
    // makes sense. The entry costs 10 gems in this set-up, hence the 990, and afterwards "activity
    // 1 left" is 1.
    Player().Set(&UserDataModel::curLevelIndex, 10)
        .Activity("activeId: 1 isUnlocked: true refreshTime: 600 powerLeftTimes: 0 gemLeftTimes: 1 curLv: 1");
  }
  bool BuyEntry() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormActive>("Active", "ActiveUI", root(), false);
    page->DoShow();
    Frame();
    if (page->mItems.empty()) return false;
    // Starts the purchase routine for the first item directly, without the taps that lead to it.
    // The handle is kept so that the routine stays in hand until TearDown().
    handles_.push_back(engine::StartRoutine(ActiveItem::BuyActiveTimesAsync(page->mItems.at(0), 1)));
    return Handled<Msg::BuyActiveTimesR>();
  }

  // --- Quests

  void QuestsSetUp() {
    Package("Menu");
    // The quest's target is 100 and its score 30. DailyClaimSetUp() has progress 100 and score 40,
    // so a claim leads to 70; the event starts at score 0 and comes to 30.
    Rows<Config::quest>({R"(id: 1 des: "q1" contition: [100] reward_score: [30] reward_type: [2] reward_num: [50])"});
    Rows<Config::quest_final_reward>({R"(id: 1 title: "qt1" des: "qd1" need_score: 100)",
                                      R"(id: 2 title: "qt2" des: "qd2" need_score: 100)"});
    Rows<Config::active_quest>({R"(id: 1 title: "at1" des: "ad1" need_score: 40)"});
    ExpectError("GetRecordById net_disconnect");
    Player().Set(&UserDataModel::guideIndex, 40).Pass("season: 1 curScore: 10");
  }
  void DailyClaimSetUp() {
    QuestsSetUp();
    Player().DailyQuests("isNew: false score: 40 questInfos { cfgId: 1 progress: 100 }");
  }
  void EventClaimSetUp() {
    QuestsSetUp();
    Player().ActiveQuests("cfgId: 1 endTime: 600 score: 0 questInfos { cfgId: 1 progress: 100 }");
  }
  void DailyFinalSetUp() {
    QuestsSetUp();
    // The score of 100 just reaches the need_score of the final reward. Reward type 1 with
    // rewardNum 7 is 7 gold, so the player ends with 1007.
    Player().DailyQuests("isNew: false score: 100 rewardType: 1 rewardId: 0 rewardNum: 7");
  }
  void EventFinalSetUp() {
    QuestsSetUp();
    // As for the daily set, but the event's final reward needs a score of 40.
    Player().ActiveQuests("cfgId: 1 endTime: 600 score: 40 rewardType: 1 rewardId: 0 rewardNum: 7");
  }
  template <class W>
  W* ShowQuests(bool fromQueue) {
    W* w = Open<W>(fromQueue);
    // Lets the window run for a few frames before the callers look at its list or tap its button.
    Frame(10);
    return w;
  }
  bool DailyClaim() {
    auto* w = ShowQuests<DailyQuestWindow>(false);
    auto item = w->mList->numChildren() > 0 ? w->mList->GetChildAt<TaskItem>(0) : nullptr;
    // An empty list gives a null item, which ends the chain with false, so the test reports an
    // answer that was not handled and does not crash.
    return item && Tap(item.get(), "n5") && Handled<Msg::ReceiveQuestRewardR>();
  }
  bool EventClaim() {
    auto* w = ShowQuests<ActiveQuestWindow>(false);
    auto item = w->mList->numChildren() > 0 ? w->mList->GetChildAt<TaskItem>(0) : nullptr;
    return item && Tap(item.get(), "n5") && Handled<Msg::ReceiveActiveQuestRewardR>();
  }
  bool DailyFinal() {
    auto* w = ShowQuests<DailyQuestWindow>(true);
    return Tap(w->contentPane(), "n14") && Handled<Msg::ReceiveFinalQuestRewardR>();
  }
  bool EventFinal() {
    auto* w = ShowQuests<ActiveQuestWindow>(true);
    return Tap(w->contentPane(), "n14") && Handled<Msg::ReceiveActiveFinalQuestRewardR>();
  }

  // --- Jobs

  void JobsSetUp() {
    Package("Working");
    Rows<Config::working>({R"(id: 1 title: "t1" describe1: "d1" describe2: "s1" time: 600 unlock_chapter: 0)",
                           R"(id: 2 title: "t2" describe2: "s2" time: 600 unlock_chapter: 0)"});
    // Both jobs have an offWorkTime of 0, so the work is over and the reward can be collected. Job
    // 1 is used by CollectJob(), and job 2 by the reward window in JobRewards().
    Player().Set(&UserDataModel::curLevelIndex, 6).Set(&UserDataModel::guideIndex, 40)
        .Job("jobCfgId: 1 leftTimes: 1 offWorkTime: 0 isUnlocked: true")
        .Job("jobCfgId: 2 leftTimes: 1 offWorkTime: 0 isUnlocked: true");
  }
  bool CollectJob() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormWorking>("Working", "WorkingUI", root(), false);
    page->DoShow();
    if (page->mItems.empty()) return false;
    return Tap(page->mItems[0].get(), "ReceiveBtn") && Handled<Msg::GetWorkingRewardR>();
  }
  bool JobRewards() {
    WorkingRewardWindowData data;
    data.Id = 2;
    // The window shows 500 gold while the success carries 700. The expected 1700 therefore proves
    // that the amount credited is the one in the claim's answer and not the one displayed.
    data.Rewards = {FromText<Msg::WorkingReward>("rewardType: 1 rewardParam2: 500")};
    auto* w = Open<WorkingRewardWindow>(std::move(data));
    if (!UntilPlayed([w] { return w->mBtn->visible(); })) return false;
    return Tap(w->mBtn.get()) && Handled<Msg::ReceiveWorkingRewardsR>();
  }

  // --- Talents, chicks, their quality rewards

  void TalentsSetUp() {
    Package("Battle");  // the animated toasts
    Package("Talent");
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 talent_ad_times: 5"});
    // Starts from talent level 0 with one ad left, so that level 1 and the 3 ads of the success,
    // or the 4 of the refusal, can only come from the answer.
    Player().Set(&UserDataModel::talentLv, 0).Set(&UserDataModel::talentAdTimes, 1);
  }
  bool BuyStar() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormTalent>("Talent", "TalentUI", root(), false);
    page->DoShow();
    return Tap(page->com(), "Btn") && Handled<Msg::TalentLvUpR>();
  }
  void ChicksSetUp() {
    Package("ChooseRole");
    Package("Main");
    // Other parts of the game are reached through bound functions. This one is given a fixed
    // result, as the part that would normally supply it is not set up here.
    UiNeighbours::needShowWeekGuideTips.Bind([] { return 0; });
    Rows<Config::roles_quality>({R"(quality: 1 max_level: 3 quality_color: "10;20;30" quality_name_color: "1;2;3" )"
                                 R"(need_card: [0, 2, 3, 3, 5] need_gold: [0, 0, 100, 2000, 300])",
                                 R"(quality: 2 max_level: 5 quality_color: "40;50;60" quality_name_color: "4;5;6" )"
                                 R"(need_card: [0, 2, 3, 4, 5, 6] need_gold: [0, 0, 100, 200, 300, 400])"});
    // Replaces the chick of SetUp() by one with 9 pieces. Going to level 2 takes 2 pieces and 100
    // gold by the quality 1 row above, in line with the 7 pieces and 900 gold of the answer.
    Player().Chick("cfgId: 1 owned: true lv: 1 quality: 1 piceCnt: 9");
  }
  bool ChickLvUp() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormChooseChicken>("ChooseRole", "ChooseChickenUI", root(), false);
    page->DoShow();
    auto* list = dynamic_cast<ui::List*>(Child(page->com(), "List"));
    ui::Component* card = list && list->numChildren() > 0 ? dynamic_cast<ui::Component*>(list->GetChildAt(0).get()) : nullptr;
    ScrollTo(card);
    // The card has to be tapped first: it selects the chick that the level-up button then acts on.
    if (!Tap(card)) return false;
    return Tap(page->com(), "LvUpBtn") && Handled<Msg::UpgradeMemberR>();
  }
  void QualityRewardSetUp() {
    Package("Menu");
    // Three rewards, none taken. The chick below is raised to quality 2, so that there is a
    // quality reward to claim.
    Player().Skin("cfgId: 31 token: 5 own: true").Set(&UserDataModel::qualityUpRewardStates, std::vector<int>{0, 0, 0});
    Player().Chick("cfgId: 3 owned: true lv: 2 quality: 2 piceCnt: 9");
  }
  bool QualityReward() {
    ui::Component* com = Open<QualityUpRewardWindow>()->contentPane();
    auto* list = dynamic_cast<ui::List*>(Child(com, "n4.n0"));
    ui::Component* entry = list && list->numChildren() > 0 ? dynamic_cast<ui::Component*>(list->GetChildAt(0).get()) : nullptr;
    ScrollTo(entry, "n5");
    return Tap(entry, "n5") && Handled<Msg::ReceiveQualityUpRewardR>();
  }

  // --- The battle pass

  void PassSetUp() {
    Package("BattlePass");
    Rows<Config::battle_pass_config>(
        {"id: 1 bp_score_gem: 2 bp_final_reward_max_times: 2 new_season_tips_time: 86400 bp_season_dur: 2592000"});
    // With the score of 60 set below, the first step (need_score 50) is reached and the second
    // (100) is not. PassReward() claims at the first and PassScore() buys score at the second.
    Rows<Config::battle_pass>({"id: 1 index: 1 is_buy: 0 type: 1 num: 100 need_score: 50 season: 1",
                               "id: 2 index: 1 is_buy: 1 type: 2 num: 10 season: 1",
                               "id: 3 index: 2 is_buy: 0 type: 1 num: 100 need_score: 100 season: 1",
                               "id: 4 index: 2 is_buy: 1 type: 2 num: 10 season: 1",
                               "id: 7 index: 4 is_buy: 2 type: 6 num: 1 need_score: 100 season: 1"});
    Rows<Config::roles_quality>({R"(quality: 1 quality_color: "1;1;1" quality_name_color: "2;2;2")"});
    // The end time works out at 2592000 - 432000 - 10 = 2159990, which is five days and ten
    // seconds less than the season length in the configuration.
    Player().Set(&UserDataModel::curLevelIndex, 1)
        .Pass("season: 1 seasonEndTime: " + std::to_string(2592000 - 86400 * 5 - 10) + " curScore: 60 isVip: false");
  }
  UIFormBattlePass* PassPage() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormBattlePass>("BattlePass", "BattlePassUI", root(), false);
    page->DoShow();
    Frame(10);
    return page;
  }
  bool PassReward() {
    UIFormBattlePass* page = PassPage();
    // Child 1 of the list is the first step. PassScore() below uses child 2.
    auto step = page->mList->GetChildAt<ui::Component>(1);
    return step && Tap(step.get(), "CommonItem1") && Handled<Msg::ReceiveBPRewardR>();
  }
  bool PassScore() {
    UIFormBattlePass* page = PassPage();
    auto step = page->mList->GetChildAt<ui::Component>(2);
    if (!step || !Tap(step.get(), "n14")) return false;
    // The tap on the step only opens a question. BuyBPScoreR goes out when that is confirmed, so a
    // prompt that did not appear ends the row here.
    auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
    if (!prompt || !prompt->isShowing()) return false;
    Frame(10);
    return Tap(prompt->contentPane(), "OkBtn") && Handled<Msg::BuyBPScoreR>();
  }

  // --- The ad offer and the binding reward

  void OfferSetUp() {
    Package("Menu");
    Package("Shop");
    Package("Main");
    Rows<Config::shouyingli>(
        {"id: 1 a_type: 1 total_ad_count: 3 need_ad_count: 9 reward1: 1 reward1_params: 500 reward2: 2 reward2_num: 30"});
    // A global switch, set for each offer row so that the outcome does not depend on what an
    // earlier test left in it.
    ModelHelper::NeedCheckShowAdPromotion = true;
  }
  void OfferAdSetUp() {
    OfferSetUp();
    // The offer asks for 3 ads in all. With 2 watched the last one can still be watched;
    // OfferReceiveSetUp() starts at 3, where the reward can be taken.
    Player().AdPromotion("cfgId: 1 adTimes: 2");
  }
  void OfferReceiveSetUp() {
    OfferSetUp();
    Player().AdPromotion("cfgId: 1 adTimes: 3");
  }
  bool OfferAd() {
    auto* w = Open<AdPromotionWindow>();
    // The tap waits for the opening animation to end.
    if (!UntilPlayed([w] { return !w->mAnimationing; })) return false;
    return Tap(w->mPanel.get(), "AdBtn") && Handled<Msg::WatchAdPromotionR>();
  }
  bool OfferReceive() {
    auto* w = Open<AdPromotionWindow>();
    if (!UntilPlayed([w] { return !w->mAnimationing; })) return false;
    return Tap(w->mPanel.get(), "Btn") && Handled<Msg::ReceiveAdPromotionR>();
  }
  void BindSetUp() {
    Package("Main");
    Package("Menu");
    // Types and amounts are parallel lists: type 1 pays 100, type 2 pays 20 and type 5 pays 5.
    // This gives 1100 gold, 1020 gems and 55 energy.
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 tilimax: 60 bind_account_reward: [1, 2, 5] bind_account_reward_num: [100, 20, 5]"});
  }
  bool BindReward() {
    auto* w = Open<BindAccountWindow>();
    Frame();
    return Tap(w->contentPane(), "ReceiveBtn") && Handled<Msg::ReceiveBindAccountRewardR>();
  }

  // --- The battle's paid revive and ad skip

  void BattleSetUp() {
    // Clears the battle UI manager before the new battle is registered, so no state of another one
    // is reused.
    GamePlayUIMgr::ResetForTesting();
    Package("Battle");
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 fuhuozuanshi: 60 add_life_hp: 500 ad_cost_gem: 30"});
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    // Two revives are left, of which one is used up by a success. The prices in the row above, 60
    // for a revive and 30 for a skipped ad, agree with the 940 and 970 gems of the answers.
    MainContainer::Instance().Register(std::make_unique<BattleDataModel>()).rebirthRemaining = 2;
    UiNeighbours::stopLeader.Bind([](bool) {});
    UiNeighbours::reBirth.Bind([](float) {});
    // Battle time stands still while the windows are open. TearDown() puts the scale back to 1.
    engine::Time::SetTimeScale(0.0);
  }
  bool Revive() {
    auto* w = Open<RebirthWindow>();
    Frame(1);
    return Tap(w->contentPane(), "GemBtn") && Handled<Msg::RebornR>();
  }
  bool SkipAd() {
    SkipAdWindowData data;
    // The callback does nothing: only what the answer does to the holdings is checked, not what
    // the battle would do after the skipped ad.
    data.callback = [](XSdkMgr::EAdCallbackType) {};
    data.type = StatisticalHelper::EAdType::Rebirth;
    auto* w = Open<SkipAdWindow>(std::move(data));
    Frame(10);
    if (!Tap(w->contentPane(), "n9")) return false;
    Frame(2);  // the request goes out in the next frame
    return Handled<Msg::SkipAdInBattleR>();
  }

  // The merchant's wheel with one gem prize, spun without an ad: the answer names the amount.
  void LuckyDrawSetUp() {
    BattleSetUp();
    engine::Time::SetTimeScale(1.0);  // the wheel turns in battle time
    GamePlayUIMgr::Instance()->AddListeners();
  }
  bool LuckyDraw() {
    LucyDrawWindowData data;
    // The wheel offers 5 gems but the success says 7. The expected 1007 shows that the answer's
    // amount is the one that is added.
    data.chouJiangEventData.Datas = {{2, 5}};
    data.chouJiangEventData.DrawIndex = 0;
    data.isAd = false;
    auto* w = Open<LucyDrawWindow>(std::move(data));
    Frame(10);
    if (!Tap(w->contentPane(), "Btn")) return false;
    // Waits in real time for the whole spin, with a small margin, since the request is sent only
    // after the wheel has stopped.
    RealSeconds(LucyDrawWindow::kSpinSeconds + 0.1);  // the wheel stops, then the prize is asked for
    return Handled<Msg::LuckyDrawInBattleR>();
  }

  void BattleEndSetUp() {
    GamePlayUIMgr::ResetForTesting();
    Package("Battle");
    Rows<Config::level_config>({"chapter: 1 play_type: 1 max_level: 7"});
    // The scene's own gold of 10 differs from the 120 in the answer, so the expected 1120 can only
    // come from rewardGold.
    Rows<Config::scenes>({R"(id: "1-1" gold: 10)"});
    Player().Set(&UserDataModel::guideIndex, 5);
    MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameData::Roles() = {1, 3};
    UiNeighbours::leaderHp.Bind([]() -> std::optional<std::pair<std::int64_t, std::int64_t>> { return std::nullopt; });
    UiNeighbours::stopLeader.Bind([](bool) {});
    UiNeighbours::startNewGame.Bind([](bool, int) {});
  }
  bool BattleEnd() {
    GamePlayUIMgr::Instance()->ShowOverUIAsync(GameMgr::EGameOverState::Win);
    SentHex<Msg::FinishFightR>();
    // Nothing is tapped here, so the end is seen by the result window and not by the input lock
    // that Handled() watches.
    return Pump([this] { return Showing<BattleOverAnimWindow>(); }, engine::test::kManyEventsDeadline);
  }

  // The routines started by Await() and BuyEntry(). They are kept for the length of the test and
  // released first in TearDown().
  std::vector<engine::RoutineHandle> handles_;
};

// The order is fixed: the set-up gives the player what the row needs, the connection is made, the
// answer is put in place, and only then is the first snapshot taken. Whatever set-up and
// connection change is thus left out of the comparison.
TEST_P(AnswersTest, WhatThePlayerHoldsAfter) {
  const Row& row = AnswerRows()[GetParam().row];
  const Form form = GetParam().form;
  (this->*row.setUp)();
  Connect();
  ScriptForm(row, form);
  const Snapshot before = Held();
  ASSERT_TRUE((this->*row.ask)()) << "the answer was not handled";
  // A few more frames, so that what the screens still do after the answer is part of the second
  // snapshot.
  Frame(3);
  Check(row, form, before, Held());
}

// To add an answer, write a row with a set-up in which its button can be used and an `ask` that
// taps it. Choose amounts that differ from those in the set-up, so that the expected value can
// come only from the answer, and list in `applies` what must be held afterwards. Cases() then
// works out the forms from the message type.
const std::vector<Row>& AnswerRows() {
  using T = AnswersTest;
  // The entries are filled by position. A row that needs `says` has to write out `shown` as false
  // before it, and one that needs `carries` has to give `says` as well, if only as {}. The list
  // answers replace a store as a whole, so their `spends` name that store: with captain 1 alone in
  // AllLeadersA, captain 2 is gone afterwards.
  static const std::vector<Row> rows{
      // --- The sign-in record and the stores the list answers refill
      {"PlayerInfoA",
       "info { ID: 5 Gold: 300 Gem: 40 Power: 20 Energy: 7 Exp: 10 Lv: 2 OrdinaryChickBoxKey: 1 SeniorChickBoxKey: 1 "
       "OrdinaryResBoxKey: 1 SeniorResBoxKey: 1 SkinBoxKey: 1 LvUpNum: 1 WatchPowerAdTimes: 2 OnHookGoldPerMin: 3 "
       "TalentAdTimes: 1 EquipmentToken1: 3 EquipmentToken2: 3 EquipmentToken3: 3 EquipmentToken4: 3 ChapterIndex: 1 "
       "ChapterLevel: 1 qualityUpRewardState: [1] }",
       "", &T::PlayerInfoSetUp, &T::PlayerInfo, {},
       {{"gold", 300}, {"gems", 40}, {"energy", 20}, {"power", 7}, {"exp", 10}, {"level", 2}, {"chick keys", 1},
        {"senior chick keys", 1}, {"equipment keys", 1}, {"senior equipment keys", 1}, {"skin keys", 1},
        {"level-ups", 1}, {"energy ads", 2}, {"idle gold", 3}, {"talent ads", 1}, {"token 1", 3}, {"token 2", 3},
        {"token 3", 3}, {"token 4", 3}, {"quality reward 1", 1}}},
      {"AllLeadersA", "leaders { cfgId: 1 lv: 4 owned: true adTimes: 0 }", "-", &T::Nothing, &T::AllLeaders, {"captain"},
       {{"captains", 1}, {"captain 1 lv", 4}}},
      {"AllMembersA", "members { cfgId: 1 lv: 2 owned: true quality: 1 piceCnt: 6 }", "-", &T::Nothing, &T::AllMembers,
       {"chick"}, {{"chicks", 1}, {"chick 1 lv", 2}, {"chick 1 pieces", 6}}},
      {"AllTalentA", "talens { cfgId: 1 lv: 2 }", "-", &T::Nothing, &T::AllTalents, {"talent "},
       {{"talents", 1}, {"talent 1 lv", 2}}},
      {"AllSkinA", "skins { cfgId: 31 token: 4 own: true }", "-", &T::Nothing, &T::AllSkins, {"skin"},
       {{"skins", 1}, {"skin 31 tokens", 4}}},
      {"AllEquipmentA", "equipments { id: 7 cfgId: 1 lv: 3 quality: 2 }", "-", &T::Nothing, &T::AllEquipment, {"piece"},
       {{"pieces", 1}, {"piece 7 lv", 3}}},
      {"AllWorkingInfosA", "workingInfos { jobCfgId: 1 offWorkTime: 60 leftTimes: 3 isUnlocked: true }", "-", &T::Nothing,
       &T::AllJobs, {"job"}, {{"jobs", 1}, {"job 1 left", 3}}},
      {"AllActiveInfosA", "activeInfos { activeId: 1 refreshTime: 600 powerLeftTimes: 2 gemLeftTimes: 1 curLv: 1 }", "-",
       &T::Nothing, &T::AllActivities, {"activit"},
       {{"activities", 1}, {"activity 1 left", 2}, {"activity 1 buy", 1}, {"activity 1 lv", 1}}},
      {"QuestInfosA",
       "isNew: true score: 20 rewardType: 1 rewardNum: 100 rewardId: 0 questInfos { cfgId: 1 progress: 1 lv: 0 } "
       "refreshTime: 600",
       "-", &T::Nothing, &T::DailyQuests, {"daily"},
       {{"daily score", 20}, {"daily quests", 1}, {"daily quest 1 progress", 1}}},
      {"ActiveQuestInfosA", "cfgId: 1 endTime: 600 score: 30 questInfos { cfgId: 1 progress: 1 lv: 0 }", "-", &T::Nothing,
       &T::EventQuests, {"event"}, {{"event score", 30}, {"event quests", 1}}},
      {"GetAdPromotionA", "cfgId: 1 remainingTime: 600 adTimes: 2 ShowTimes: 1", "-", &T::Nothing, &T::AdOffer, {"offer"},
       {{"offer ads", 2}, {"offer shows", 1}}},
      {"BattlePassInfoA", "curScore: 30 season: 1 seasonEndTime: 600 finalRewardReceiveTimes: 1", "-", &T::Nothing,
       &T::PassInfo, {"pass"}, {{"pass score", 30}, {"pass finals", 1}}},
      {"StartFightA", "rlt: Success luckyDrawAdTimes: 2 leftRebornTimes: 1", "rlt: Err_NotEnoughPower", &T::FightSetUp,
       &T::Fight, {"battle"}, {{"battle revives", 1}, {"battle ads", 2}}},

      // --- Captains
      {"BuyCaptianA", "ok: true curGem: 700", "", &T::CaptainsSetUp, &T::BuyCaptain, {}, {{"gems", 700}}},
      {"WatchLeaderAdA", "ok: true", "", &T::CaptainAdSetUp, &T::WatchCaptainAd, {"captain 2 ads"}, {}},
      {"UpgradeLeaderA", "rlt: Success curGold: 700 curEnergy: 70", "rlt: Err_NotEnoughGold", &T::CaptainLvUpSetUp,
       &T::CaptainLvUp, {}, {{"gold", 700}, {"power", 70}}},

      // --- Equipment
      {"OpenEquipment10A", "rlt: Success curGem: 20 equipments { id: 101 cfgId: 1 lv: 1 quality: 2 }",
       "rlt: Err_NotEnoughGem", &T::EquipmentSetUp, &T::TenDraw, {}, {{"gems", 20}, {"piece 101 cfg", 1}}},
      {"EquipmentLvUpA", "curToken: 3 curGold: 800 curLv: 3", "", &T::EquipmentSetUp, &T::EquipmentLvUp, {},
       {{"gold", 800}, {"piece 7 lv", 3}}, false, {"curLv"}},
      {"ReceiveEquipmentAdPromotionA", "id: 55", "", &T::AdPieceSetUp, &T::ClaimAdPiece, {"piece 5 "},
       {{"piece 55 cfg", 2}}, false, {"id"}},
      {"DecompositionEquipmentA", "getGold: 40 getToken1: 2 getToken2: 2 getToken3: 2 getToken4: 2", "", &T::BagSetUp,
       &T::Salvage, {"piece", "pieces"},
       {{"gold", 1040}, {"token 1", 12}, {"token 2", 12}, {"token 3", 12}, {"token 4", 12}}, false, {"getGold"}},
      {"CompositionEquipmentA", "newEquipment { id: 30 cfgId: 2 lv: 1 quality: 4 } getGold: 7 getToken1: 1", "",
       &T::MergeSetUp, &T::Merge, {"piece", "pieces"}, {{"gold", 1007}, {"token 1", 11}, {"piece 30 quality", 4}}},

      // --- Idle rewards, energy, sign-in, level rewards
      {"OnHookRewardInfoA", "rewards { type: GR_Gold num: 15 }", "-", &T::IdleSetUp, &T::IdleList, {}, {}, true},
      {"ReceiveOnHookRewardA", "rlt: Success rewards { type: GR_Gold num: 15 } onHookStartTime: 0", "rlt: Err_NotTime",
       &T::IdleClaimSetUp, &T::IdleClaim, {}, {{"gold", 1015}}},
      {"BuyPowerA", "rlt: Success curGem: 30 curPower: 80", "rlt: Err_NotEnoughGem", &T::EnergySetUp, &T::BuyEnergy, {},
       {{"gems", 30}, {"energy", 80}}},
      {"WatchPowerAdA", "rlt: Success curPower: 60 watchPowerAdTimes: 4 nextWatchPowerAdTime: 3600", "rlt: Err_NotEnoughTimes",
       &T::EnergySetUp, &T::AdEnergy, {"energy ads"}, {{"energy", 60}, {"energy ads", 4}}},
      // The sign-in row's rewards: 100 gold and 5 gems.
      {"ReceiveNewSignRewardA", "rlt: Success newSignRefreshTime: 3600", "rlt: Err_HasReceived", &T::SignSetUp, &T::SignIn,
       {}, {{"sign-ins", 1}, {"gold", 1100}, {"gems", 1005}}},
      {"ReceiveAchievementRewardA", "rlt: Success", "rlt: Err_HasReceived", &T::AchievementSetUp, &T::Achievement, {},
       {{"achievements", 1}, {"gold", 1100}, {"gems", 1005}}},
      // Chapter 4's unlock reward: 6 pieces of chick 3.
      {"ReceiveChapterRewardA", "rlt: Success", "rlt: Err_HasReceived", &T::AchievementSetUp, &T::ChapterReward, {},
       {{"chick 3 pieces", 15}}},
      // Level 5's rewards: 5 stamina, 10 gems, 200 gold.
      {"PlayLvUpAnimationA", "ok: true", "", &T::LevelUpSetUp, &T::LevelUp, {"level-ups"},
       {{"level-ups", 0}, {"gold", 1200}, {"gems", 1010}, {"energy", 55}}},

      // --- The shop
      {"ExchangeGoldA", "rlt: Success CurGold: 1500 CurGem: 980", "rlt: Err_NotEnoughGem", &T::ShopSetUp,
       &T::ExchangeGold, {}, {{"gold", 1500}, {"gems", 980}}},
      // A refused gift still brings the gifts taken and the next time in line with the server's.
      {"ReceiveHomeGiftA", "rlt: Success curGem: 1010 homeGiftProcess: 1 nextHomeGiftTime: 60",
       "rlt: Err_HasReceived curGem: 2000 homeGiftProcess: 2 nextHomeGiftTime: 600", &T::ShopSetUp, &T::HomeGift, {},
       {{"gems", 1010}, {"gifts", 1}}, false, {}, {{"gifts", 2}}},
      {"BuyGemA", "rlt: Success gem: 1060", "rlt: Err_RepeatOrderErr", &T::ShopSetUp, &T::BuyGems, {}, {{"gems", 1060}}},
      // The packs are opened with keys: their gem totals are not what the success sets.
      {"OpenChickBoxA", "rlt: Success chicks { cfgId: 1 piceCnt: 2 } curOrdinaryKey: 1 nextFreeChickBoxTime: 600",
       "rlt: Err_NotEnoughKey", &T::ShopSetUp, &T::ChickPack, {}, {{"chick keys", 1}, {"chick 1 pieces", 7}}},
      {"OpenSeniorChickBoxA",
       "rlt: Success chicks { cfgId: 1 piceCnt: 2 } curSeniorKey: 1 nextFreeSeniorChickBoxTime: 600 curGem: 970",
       "rlt: Err_NotEnoughKey", &T::ShopSetUp, &T::SeniorChickPack, {}, {{"senior chick keys", 1}, {"chick 1 pieces", 7}}},
      {"OpenEquipmentBoxA",
       "rlt: Success equipments { id: 41 cfgId: 1 lv: 1 quality: 2 } curOrdinaryKey: 1 nextFreeEquipmentBoxTime: 600",
       "rlt: Err_NotEnoughKey", &T::ShopSetUp, &T::EquipmentPack, {}, {{"equipment keys", 1}, {"piece 41 cfg", 1}}},
      {"OpenSeniorEquipmentBoxA",
       "rlt: Success equipments { id: 41 cfgId: 1 lv: 1 quality: 2 } curSeniorKey: 1 nextFreeSeniorEquipmentBoxTime: 600 "
       "curGem: 960",
       "rlt: Err_NotEnoughKey", &T::ShopSetUp, &T::SeniorEquipmentPack, {},
       {{"senior equipment keys", 1}, {"piece 41 cfg", 1}}},
      {"OpenSkinBoxA", "rlt: Success skins { cfgId: 31 token: 3 } curKey: 1 nextFreeSkinBoxTime: 600 curGem: 950",
       "rlt: Err_NotEnoughKey", &T::ShopSetUp, &T::SkinPack, {}, {{"skin keys", 1}, {"skin 31 tokens", 5}}},

      // --- Activities
      {"BuyActiveTimesA", "rlt: Success curGem: 990", "rlt: Err_GemNotEnough", &T::ActivitySetUp, &T::BuyEntry, {},
       {{"gems", 990}, {"activity 1 left", 1}}},

      // --- Quests
      {"ReceiveQuestRewardA", "rlt: Success curBpScore: 250", "rlt: Err_UnReach", &T::DailyClaimSetUp, &T::DailyClaim, {},
       {{"pass score", 250}, {"daily score", 70}}},
      // The pass score comes with a success only: a refusal's is not taken.
      {"ReceiveActiveQuestRewardA", "rlt: Success bpScore: 90", "rlt: Err_UnReach bpScore: 80", &T::EventClaimSetUp,
       &T::EventClaim, {}, {{"pass score", 90}, {"event score", 30}}},
      // The set's final reward: 7 gold.
      {"ReceiveFinalQuestRewardA", "rlt: Success", "rlt: Err_UnReach", &T::DailyFinalSetUp, &T::DailyFinal, {},
       {{"gold", 1007}}},
      {"ReceiveActiveFinalQuestRewardA", "rlt: Success", "rlt: Err_UnReach", &T::EventFinalSetUp, &T::EventFinal, {},
       {{"gold", 1007}}},

      // --- Jobs
      {"GetWorkingRewardA", "rewards { rewardType: 1 rewardParam2: 500 }", "-", &T::JobsSetUp, &T::CollectJob, {}, {},
       true},
      {"ReceiveWorkingRewardsA", "rlt: Success rewards { rewardType: 1 rewardParam2: 700 }", "rlt: Err_AtWork",
       &T::JobsSetUp, &T::JobRewards, {}, {{"gold", 1700}}},

      // --- Talents, chicks and their quality rewards
      // A refusal still brings the ads left in line with the server's.
      {"TalentLvUpA", "rlt: Success curGold: 900 adTimes: 3", "rlt: Err_NotEnoughGold curGold: 2000 adTimes: 4",
       &T::TalentsSetUp, &T::BuyStar, {}, {{"gold", 900}, {"talent ads", 3}, {"talent level", 1}}, false, {},
       {{"talent ads", 4}}},
      {"UpgradeMemberA", "rlt: Success member { cfgId: 1 lv: 2 owned: true quality: 1 piceCnt: 7 } curGold: 900",
       "rlt: Err_NotEnoughGold", &T::ChicksSetUp, &T::ChickLvUp, {"chick 1 pieces"},
       {{"gold", 900}, {"chick 1 lv", 2}, {"chick 1 pieces", 7}}},
      {"ReceiveQualityUpRewardA", "rlt: Success curGem: 1200", "rlt: Other", &T::QualityRewardSetUp, &T::QualityReward, {},
       {{"gems", 1200}}},

      // --- The battle pass
      {"ReceiveBPRewardA", "ok: true newEquipment { id: 60 cfgId: 1 lv: 1 quality: 2 }", "", &T::PassSetUp,
       &T::PassReward, {}, {{"gold", 1100}}},
      {"BuyBPScoreA", "curScore: 300 curGem: 900", "", &T::PassSetUp, &T::PassScore, {},
       {{"pass score", 300}, {"gems", 900}}, false, {"curScore"}},

      // --- The ad offer and the binding reward
      {"WatchAdPromotionA", "adTimes: 3", "-", &T::OfferAdSetUp, &T::OfferAd, {}, {{"offer ads", 3}}, false, {"adTimes"}},
      // The offer's rewards: 500 gold and 30 gems.
      {"ReceiveAdPromotionA", "ok: true", "", &T::OfferReceiveSetUp, &T::OfferReceive, {"offer"},
       {{"gold", 1500}, {"gems", 1030}}},
      // The binding reward: 100 gold, 20 gems, 5 stamina.
      {"ReceiveBindAccountRewardA", "ok: true", "", &T::BindSetUp, &T::BindReward, {},
       {{"gold", 1100}, {"gems", 1020}, {"energy", 55}}},

      // --- The battle
      {"RebornA", "rlt: Success curGem: 940", "rlt: Err_NotEnoughGem", &T::BattleSetUp, &T::Revive, {"battle revives"},
       {{"gems", 940}, {"battle revives", 1}}},
      // The end of the battle books its gold; the rest comes with the result window.
      {"FinishFightA",
       "rewardGold: 120 rewardEnergy: 2 curPlayerExp: 10 curPlayerLv: 5 fightChicks { cfgId: 1 lv: 1 } "
       "rewardChicks { cfgId: 3 piceCnt: 1 } rewardEquipments { id: 0 cfgId: 1 quality: 2 } rewardSkins { cfgId: 31 token: 1 }",
       "-", &T::BattleEndSetUp, &T::BattleEnd, {}, {{"gold", 1120}}},
      // Its refusal is a negative curGem: the answer has no result field.
      {"SkipAdInBattleA", "curGem: 970 curAdToken: 1", "curGem: -1", &T::BattleSetUp, &T::SkipAd, {}, {{"gems", 970}},
       false, {"curAdToken"}},
      // The wheel's gem prize: the answer's amount is added.
      {"LuckyDrawInBattleA", "rlt: Success rewardNum: 7", "rlt: Err_NoAdTimes", &T::LuckyDrawSetUp, &T::LuckyDraw, {},
       {{"gems", 1007}}},
  };
  return rows;
}

// Works out which forms make sense for a row from its texts and its message type, so nobody has to
// list them by hand.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < AnswerRows().size(); ++i) {
    const Row& row = AnswerRows()[i];
    const pb::Descriptor* d = AnswersTest::Type(row);
    // A name without a type is reported and its row is left out, while the other rows still get
    // their tests.
    if (!d) {
      ADD_FAILURE() << "no answer type " << row.answer;
      continue;
    }
    cases.push_back({i, Form::Success});
    if (std::string(row.refusal) != "-") cases.push_back({i, Form::Refusal});
    if (AnswersTest::HasNumbers(d)) {
      // Decided by the type and not by the success text: an answer whose success gives no number
      // is still sent with hostile ones if it has a field for them.
      for (const Form f : {Form::Negative, Form::Int32Max, Form::Int32Min, Form::Int64Max, Form::Int64Min}) cases.push_back({i, f});
    }
    // A success read from its numbers, with every other number below 0: where there is another.
    int others = 0;
    // Counts the direct fields only. BuyBPScoreA keeps curScore and has curGem besides, so it gets
    // the form. Where `says` covers all the numbers, the message would be the plain success again.
    for (int f = 0; f < d->field_count(); ++f) {
      const auto type = d->field(f)->cpp_type();
      if (!row.says.count(d->field(f)->name()) &&
          (type == pb::FieldDescriptor::CPPTYPE_INT32 || type == pb::FieldDescriptor::CPPTYPE_INT64)) {
        ++others;
      }
    }
    if (!row.says.empty() && others > 0) cases.push_back({i, Form::KeptSuccess});
    if (AnswersTest::HasLists(d)) cases.push_back({i, Form::Rows});
  }
  return cases;
}

// Builds names such as EveryAnswer/AnswersTest.WhatThePlayerHoldsAfter/BuyGemA_Int64Min, so a
// filter can pick one answer or one form. They stay unique as long as no answer has two rows.
INSTANTIATE_TEST_SUITE_P(EveryAnswer, AnswersTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(AnswerRows()[info.param.row].answer) + "_" + FormName(info.param.form);
                         });

}  // namespace answers
}  // namespace
}  // namespace XGame::testing
