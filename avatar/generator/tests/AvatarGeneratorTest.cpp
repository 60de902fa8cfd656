// The avatar generator: the sixteen face attributes measured from a scan's keypoints, the
// distance to the face presets and the three chosen, how each is dressed from the scan, and the
// generation run with the real face editor: the buffers the host hears (read by protoc), the
// preview pictures (read by python3), the user's data put back, time-outs and refused scans.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "avatar/face_editor/FaceCustomizeManager.h"
#include "avatar/generator/AvatarGenerator.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/tests/LiveAvatarFixture.h"
#include "avatar/tests/PngCheck.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "host/avatar_messages/tests/Peers.h"
#include "tests/support/Peers.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
// The sanitizer's runtime looks this hook up by its C name, so it needs C linkage and default
// visibility even in a build that hides symbols. A non-zero answer skips the leak check, which is
// why the flag stays false in the process that runs the tests.
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace avatar_test {
namespace {

using namespace Lumo;
using Data = Norbrix::AvatarCustomizationData;
using Generator = AvatarGeneratorImplementation;

// ---- scans ----------------------------------------------------------------------------------

// The thirteen measurements a scan's attributes come from; by default each lies half-way in
// its range.
struct Ratios {
  // The defaults are the midpoints of the ranges in kTable (noseWing 0.3 in 0.2..0.4, eyeHeight
  // 0.24 in 0.18..0.3), so a default scan measures 0 in each attribute. A range changed there
  // needs its default changed here.
  float noseWing = 0.3f, noseTip = 0.05f, face = 0.925f, jawHeight = 0.65f, upperLip = 0.115f, lowerLip = 0.19f;
  float mouthWidth = 0.4f, mouthY = 0.36f, noseY = 0.66f, jawWidth = 0.3f, eyeDistance = 0.45f, eyeHeight = 0.24f;
  float eyeWidth = 0.2f;
};

// Filled by position, so the order must follow the fields of Ratios. Each value lies below its
// range in kTable, which clamps the attribute to -100 whatever the exact number; kAbove does the
// same at the upper end.
const Ratios kBelow{0.1f, -0.2f, 0.7f, 0.3f, 0.01f, 0.05f, 0.2f, 0.1f, 0.3f, 0.1f, 0.2f, 0.1f, 0.1f};
const Ratios kAbove{0.5f, 0.3f, 1.2f, 1.0f, 0.3f, 0.4f, 0.6f, 0.6f, 0.95f, 0.5f, 0.7f, 0.4f, 0.3f};

// Keypoints that measure `r`: a forehead 100 wide, 200 above the chin, a nose 40 high.
json Keypoints(const Ratios& r) {
  // Round sizes keep the logged measurements easy to predict: a default face of 0.925 becomes a
  // faceWidth of 92.5.
  constexpr float F = 100, H = 200, NH = 40;
  // Points that are not placed below stay at the origin, so a width measured from the origin needs
  // just its far end set.
  std::vector<std::pair<float, float>> p(106, {0.0f, 0.0f});
  auto x = [&](int i, float v) { p[static_cast<size_t>(i)].first = v; };
  auto y = [&](int i, float v) { p[static_cast<size_t>(i)].second = v; };
  // Worked out first because other ratios are relative to them: the nose's width is noseWing times
  // the face's width, 0.3 * 92.5 = 27.75 by default, so changing the face alone leaves the nose's
  // ratio as it was.
  const float faceWidth = r.face * F, eyeWidth = r.eyeWidth * F;
  x(32, F), y(0, H), y(32, H);
  x(27, faceWidth);
  x(83, r.noseWing * faceWidth);
  x(105, r.eyeDistance * F);
  x(55, eyeWidth), x(58, eyeWidth);
  // Both eyes get the same height, relative to the eye's width and not the forehead's: 0.24 * 20 =
  // 4.8.
  y(73, r.eyeHeight * eyeWidth), y(76, r.eyeHeight * eyeWidth);
  x(90, r.mouthWidth * faceWidth);
  x(19, r.jawWidth * F);
  y(49, NH);
  y(82, r.noseY * H), y(83, r.noseY * H);
  // A signed offset from the wings' line in units of the nose's height: by default 132 + 0.05 * 40
  // = 134, and with noseTip at -0.2 it is 132 - 8 = 124.
  y(46, r.noseY * H + r.noseTip * NH);
  y(84, r.mouthY * H), y(90, r.mouthY * H);
  // The lower lip is added on top of the jaw's height (26, then 26 + 7.6 = 33.6), so moving the
  // jaw carries point 102 along and the lip's own ratio does not change.
  y(93, r.jawHeight * NH), y(102, r.jawHeight * NH + r.lowerLip * NH);
  // The base of 100 is free to choose, because the upper lip comes from the difference of the two
  // points: 0.115 * 40 = 4.6.
  y(87, 100), y(98, 100 + r.upperLip * NH);
  json points = json::array();
  for (auto [px, py] : p) points.push_back({{"x", px}, {"y", py}});
  return points;
}

// The JSON text of a scan; `extra` adds classification records.
std::string Scan(const Ratios& r, const char* gender, json extra = json::object()) {
  // The gender is written by its enum name. A member in `extra` replaces one of the same name,
  // since update overwrites existing keys.
  json scan = {{"faceKeypointLayout", "Sensetime"}, {"facePoints", Keypoints(r)}, {"gender", gender}};
  scan.update(extra);
  return scan.dump();
}

// Goes through the JSON text and its parser instead of filling the record by hand, so member names
// and enum spellings are exercised too.
Norbrix::HumanFaceInfo ScanInfo(const Ratios& r, const char* gender, json extra = json::object()) {
  return Norbrix::ParseJson<Norbrix::HumanFaceInfo>(Scan(r, gender, std::move(extra)));
}

// The attribute table: each measurement, its range and the pairs (negative, positive) it drives.
struct Row {
  // A pointer to member lets a test move one measurement in a loop, as r.*row.ratio, without
  // naming the field.
  float Ratios::*ratio;
  // lo maps to -100 and hi to 100; values beyond them are clamped.
  float lo, hi;
  // The eye rows have two pairs, which must receive the same value; the other rows have one.
  std::vector<BlendShapePair> pairs;
};
// Ten rows with one pair and three with two make the sixteen attributes. Indexes and ranges are
// spelled out here rather than read from Generator::Attributes(), so a change to the generator's
// table shows up as a failing test.
const std::vector<Row> kTable = {
    {&Ratios::noseWing, 0.2f, 0.4f, {{40, 39}}},
    {&Ratios::noseTip, -0.05f, 0.15f, {{41, 42}}},
    {&Ratios::face, 0.8f, 1.05f, {{16, 17}}},
    {&Ratios::jawHeight, 0.45f, 0.85f, {{20, 21}}},
    {&Ratios::upperLip, 0.05f, 0.18f, {{27, 22}}},
    {&Ratios::lowerLip, 0.1f, 0.28f, {{28, 24}}},
    {&Ratios::mouthWidth, 0.3f, 0.5f, {{30, 29}}},
    {&Ratios::mouthY, 0.26f, 0.46f, {{38, 37}}},
    {&Ratios::noseY, 0.46f, 0.86f, {{45, 43}}},
    {&Ratios::jawWidth, 0.2f, 0.4f, {{19, 18}}},
    {&Ratios::eyeDistance, 0.35f, 0.55f, {{57, 55}, {58, 56}}},
    {&Ratios::eyeHeight, 0.18f, 0.3f, {{59, 61}, {60, 62}}},
    {&Ratios::eyeWidth, 0.15f, 0.25f, {{49, 47}, {50, 48}}},
};

// ---- presets --------------------------------------------------------------------------------

// Face values whose attributes are all `value` (-100..100), with `changes` on top.
Data Face(Norbrix::Gender gender, float value, const std::map<int, float>& changes = {}) {
  // The face values are addressed by index, so the list is filled to its full length before any is
  // set. 63 entries are needed because the highest index in kTable is 62.
  Data d;
  d.set_gender(gender);
  for (int i = 0; i < 63; ++i) d.add_facecustomization(0);
  for (const Row& row : kTable) {
    for (const BlendShapePair& pair : row.pairs) {
      // An attribute is the positive value less the negative one, and just one side of a pair is
      // filled: -100 gives 0 and 100, which reads back as 0 - 100 = -100.
      d.set_facecustomization(pair.BlendShapePositiveIndex, std::max(value, 0.0f));
      d.set_facecustomization(pair.BlendShapeNegativeIndex, std::max(-value, 0.0f));
    }
  }
  // Applied last and by raw index, so a change replaces one side of a pair. On a face of -100,
  // {40, 60} lowers the negative side from 100 to 60 and the attribute becomes -60.
  for (auto [index, v] : changes) d.set_facecustomization(index, v);
  return d;
}

// The background colour is what later tells which camera took a preview picture.
json Camera(const std::string& name, glm::vec4 background) {
  return {{"name", name},
          {"components", json::array({{{"type", "Camera"}, {"fields", {{"backgroundColor", {background.r, background.g,
                                                                                            background.b, background.a}}}}}})}};
}

// A generator object: presets by name, hair lists, a red female and a blue male camera.
json GeneratorDocument(const std::vector<std::pair<std::string, Data>>& female, const std::vector<std::pair<std::string, Data>>& male,
                       const std::vector<std::string>& femaleHairs = {"f_hair"},
                       const std::vector<std::string>& maleHairs = {"m_hair"}) {
  auto presets = [](const std::vector<std::pair<std::string, Data>>& list) {
    json out = json::array();
    for (const auto& [name, data] : list) out.push_back(PresetDocument(name, "All", data));
    return out;
  };
  auto hairs = [](const std::vector<std::string>& names) {
    json out = json::array();
    for (const auto& name : names) out.push_back(WearableDocument(name, "Hair", 0));
    return out;
  };
  // The cameras are referenced by node and component name, so these names must match the child
  // nodes created below.
  json fields = {{"FemalePresets", presets(female)},
                 {"MalePresets", presets(male)},
                 {"FemaleHairs", hairs(femaleHairs)},
                 {"MaleHairs", hairs(maleHairs)},
                 {"FemaleCamera", {{"node", "FemaleCamera"}, {"component", "Camera"}}},
                 {"MaleCamera", {{"node", "MaleCamera"}, {"component", "Camera"}}}};
  return Node("Generator", json::array({Camera("FemaleCamera", {1, 0, 0, 1}), Camera("MaleCamera", {0, 0, 1, 1})}),
              json::array({{{"type", "Lumo.AvatarGenerator"}, {"fields", fields}}}));
}

// Three female and three male presets, all faces at 0.
std::vector<std::pair<std::string, Data>> Three(Norbrix::Gender gender, const std::string& prefix) {
  // Three is the fewest presets a scan can be answered from. With identical faces it serves as
  // filler for the gender a test does not look at, or where the choice itself does not matter.
  return {{prefix + "1", Face(gender, 0)}, {prefix + "2", Face(gender, 0)}, {prefix + "3", Face(gender, 0)}};
}

// Shared ground for the generator's tests: a generator built from a document, a fresh folder for
// its pictures and a seeded random source. Tests that need no run call the implementation directly
// through `gen`.
class AvatarGeneratorTest : public LiveAvatarTest {
 protected:
  void SetUp() override {
    LiveAvatarTest::SetUp();
    tmp = engine::test::FreshFolder("avatar-generated");
    engine::Settings::application().temporaryCachePath = tmp.string();
    // A fixed seed makes the random hair, glasses and skin draws repeat from run to run, so the
    // tests that count them give steady results.
    engine::Random::Shared().Seed(7);
  }
  void TearDown() override {
    // The base is torn down first, while the cache path and the folder behind it are still in
    // place; the folder is deleted last.
    LiveAvatarTest::TearDown();
    engine::Settings::application().temporaryCachePath.clear();
    // The fake host's user data is set through a free function and not held by the fixture, so it
    // is cleared by hand to keep one test's user out of the next.
    FakeAvatar_SetUserData(nullptr, 0);
    std::filesystem::remove_all(tmp);
  }

  // May be called several times in a test: the members then point to the newest generator, and the
  // earlier object is not destroyed here.
  void MakeGenerator(const json& document) {
    generatorObject = engine::Instantiate(document);
    generator = generatorObject->GetComponent<AvatarGenerator>();
    // Null when the component has no implementation, as after presets with duplicate names, so
    // such a test must not touch `gen` afterwards.
    gen = std::dynamic_pointer_cast<Generator>(generator->implementation);
  }
  void MakeGenerator() { MakeGenerator(GeneratorDocument(Three(Norbrix::Gender::Female, "f"), Three(Norbrix::Gender::Male, "m"))); }

  // The first chosen preset for a scan.
  Data First(const Norbrix::HumanFaceInfo& scan) { return *gen->GetAvatarCustomizationDatas(scan).at(0); }

  std::filesystem::path tmp;
  // Not owned: once the world destroys the object this pointer must not be followed. A test that
  // ends the object midway holds an engine::Ref for that reason.
  engine::GameObject* generatorObject = nullptr;
  AvatarGenerator* generator = nullptr;
  // Shared ownership keeps the implementation readable after its game object is gone, which the
  // tests of interrupted runs need to check `generating`.
  std::shared_ptr<Generator> gen;
};

// ---- measuring -------------------------------------------------------------------------------

TEST(AvatarGeneratorNormalize, MapsTheRangeOntoMinusToPlusHundredAndClamps) {
  struct Case {
    float v, lo, hi, expected;
  };
  // The value's place in the range is stretched to 200 and shifted by -100: 0.25 in 0.2..0.4 is a
  // quarter of the way, 0.25 * 200 - 100 = -50. A range of no width must give -100 from either
  // side (5 and 1 in 3..3) rather than a division by zero.
  for (Case c : {Case{0.1f, 0.2f, 0.4f, -100}, Case{0.5f, 0.2f, 0.4f, 100}, Case{0.3f, 0.2f, 0.4f, 0},
                 Case{0.2f, 0.2f, 0.4f, -100}, Case{0.4f, 0.2f, 0.4f, 100}, Case{0.25f, 0.2f, 0.4f, -50},
                 Case{0, -0.05f, 0.15f, -50}, Case{5, 3, 3, -100}, Case{1, 3, 3, -100}}) {
    EXPECT_NEAR(Generator::Normalize(c.v, c.lo, c.hi), c.expected, 1e-3) << c.v << " in " << c.lo << ".." << c.hi;
  }
}

TEST_F(AvatarGeneratorTest, EachAttributeFollowsItsOwnMeasurementAndRangeAndTheEyesAgree) {
  MakeGenerator();
  // A fatal check, because everything after it dereferences the pointer.
  ASSERT_NE(gen, nullptr);
  ASSERT_EQ(Generator::Attributes().size(), 16u);
  auto values = [&](const Ratios& r) { return gen->GetFaceAttributesByHumanFaceInfo(ScanInfo(r, "Female")); };

  // Every ratio below, inside (half-way) and above its range.
  for (auto [ratios, expected] : {std::pair{kBelow, -100.0f}, std::pair{Ratios{}, 0.0f}, std::pair{kAbove, 100.0f}}) {
    // The outer loop sends whole scans, so a pair wired to the wrong end or left unclamped shows
    // here; the loop after it finds pairs wired to the wrong measurement.
    FaceAttributes a = values(ratios);
    EXPECT_EQ(a.size(), 16u);
    for (const auto& [pair, value] : a) EXPECT_NEAR(value, expected, 1e-3) << pair.BlendShapeNegativeIndex;
  }
  // One measurement at three quarters of its range moves its own pairs to 50 and nothing else.
  for (const Row& row : kTable) {
    Ratios r;
    // For noseWing this is 0.2 + 0.75 * 0.2 = 0.35, and 0.75 * 200 - 100 = 50.
    r.*row.ratio = row.lo + 0.75f * (row.hi - row.lo);
    FaceAttributes a = values(r);
    for (const auto& [pair, value] : a) {
      // The pairs that are not the row's own must stay at 0. That holds even for the face's width,
      // which other ratios are divided by, because Keypoints scales those points along with it.
      const bool own = std::find(row.pairs.begin(), row.pairs.end(), pair) != row.pairs.end();
      EXPECT_NEAR(value, own ? 50 : 0, 1e-3) << pair.BlendShapeNegativeIndex << "/" << pair.BlendShapePositiveIndex;
    }
  }
}

TEST_F(AvatarGeneratorTest, EveryMeasurementAndRatioIsLoggedUnderItsName) {
  MakeGenerator();
  Ratios r;
  r.noseTip = -0.2f;  // the tip 8 below the wings' line: a signed offset
  // Cleared so that the count of exactly one line per name covers this call alone.
  log.lines.clear();
  gen->GetFaceAttributesByHumanFaceInfo(ScanInfo(r, "Female"));
  // The names are matched as the generator writes them, and the numbers follow from Keypoints:
  // 0.925 * 100 = 92.5 for the face, and -0.2 * 40 = -8 for the tip.
  for (const char* line : {"foreheadWidth = 100", "noseHeight = 40", "noiseTipYOffset = -8", "noiseTipYOffset / noseHeight = -0.2",
                           "faceWidth = 92.5", "chinY = 0", "foreheadY = 200"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
  for (const char* name : {"noseWidth", "eyeDistance", "leftEyeWidth", "rightEyeWidth", "averageEyeWidth", "leftEyeHeight",
                           "rightEyeHeight", "averageEyeHeight", "mouthWidth", "upperLipHeight", "lowerLipHeight",
                           "jawHeight", "jawWidth", "noseWingY", "mouthYPercent", "noseYPercent", "noseWidth / faceWidth",
                           "faceWidth / foreheadWidth", "jawHeight / noseHeight", "upperLipHeight / noseHeight",
                           "lowerLipHeight / noseHeight", "mouthWidth / faceWidth", "jawWidth / foreheadWidth",
                           "eyeDistance / foreheadWidth", "averageEyeHeight / averageEyeWidth",
                           "averageEyeWidth / foreheadWidth"}) {
    // The " = " belongs to the prefix: without it "noseWidth" would also match the line of
    // "noseWidth / faceWidth" and be counted twice.
    const std::string start = std::string(name) + " = ";
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.text.rfind(start, 0) == 0; }), 1)
        << name;
  }
}

TEST_F(AvatarGeneratorTest, APresetsAttributesAreItsPositiveLessItsNegativeValue) {
  MakeGenerator();
  Data d;
  // Squares make the differences tell the pairs apart: {40, 39} gives 1521 - 1600 = -79 and {41,
  // 42} gives 1764 - 1681 = 83. With a plain count, many pairs of neighbouring indexes would share
  // the same 1 or -1.
  for (int i = 0; i < 63; ++i) d.add_facecustomization(static_cast<float>(i * i));
  FaceAttributes a = gen->GetFaceAttributesByAvatarCustomizationData(d);
  ASSERT_EQ(a.size(), 16u);
  for (const Row& row : kTable) {
    for (const BlendShapePair& pair : row.pairs) {
      const float* value = a.Find(pair);
      ASSERT_NE(value, nullptr) << pair.BlendShapeNegativeIndex;
      const int p = pair.BlendShapePositiveIndex, n = pair.BlendShapeNegativeIndex;
      // Compared exactly: the squares go up to 62 * 62 = 3844, and whole numbers of that size have
      // no rounding in a float.
      EXPECT_EQ(*value, static_cast<float>(p * p - n * n));
    }
  }
  // Drops index 62, the positive side of {60, 62}. A list that is one value short must throw
  // instead of being read past its end.
  d.mutable_facecustomization()->Truncate(62);
  EXPECT_THROW(gen->GetFaceAttributesByAvatarCustomizationData(d), std::out_of_range);

  FaceAttributes partial;
  partial.Set(BlendShapePair{40, 39}, 1);
  // The distance runs over the pairs of the first argument, so a partial set on the left is
  // allowed and just its one pair counts: |1 - (-79)| = 80.
  EXPECT_EQ(Generator::GetDiffenceBetweenFaceAttributes(partial, a), std::fabs(1.0f - (39 * 39 - 40 * 40)));
  try {
    // With the arguments swapped, the first set has pairs the second lacks. The distance throws
    // there and does not take a missing value as 0.
    Generator::GetDiffenceBetweenFaceAttributes(a, partial);
    ADD_FAILURE() << "a missing pair is an error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Key does not exist!");
  }
}

// ---- choosing presets ------------------------------------------------------------------------

TEST_F(AvatarGeneratorTest, TheThreeClosestPresetsOfTheScansGenderComeFirstToLast) {
  // A scan with every ratio below its range has every attribute at -100.
  MakeGenerator(GeneratorDocument({{"far", Face(Norbrix::Gender::Female, 0)},
                                   {"third", Face(Norbrix::Gender::Female, -100, {{40, 60}, {41, 70}})},  // 40 + 30
                                   {"exact", Face(Norbrix::Gender::Female, -100)},
                                   {"second", Face(Norbrix::Gender::Female, -100, {{16, 90}})}},  // 10
                                  {{"m_exact", Face(Norbrix::Gender::Male, -100)}, {"m_b", Face(Norbrix::Gender::Male, 0)},
                                   {"m_c", Face(Norbrix::Gender::Male, 50)}}));
  // The selection line is searched for below, so lines left from building the generator are
  // dropped first.
  log.lines.clear();
  auto chosen = gen->GetAvatarCustomizationDatas(ScanInfo(kBelow, "Female"));
  // The distances are 0 for exact, 10 for second, 40 + 30 = 70 for third and 16 * 100 = 1600 for
  // far, which is left out. The document lists them in another order, so the result cannot come
  // from the list's order.
  EXPECT_TRUE(log.Contains("GetAvatarCustomizationDatas selected exact second third"));
  ASSERT_EQ(chosen.size(), 3u);
  // The stored records themselves, adjusted in place.
  EXPECT_EQ(chosen[0], *gen->FemalePresets.Find("exact"));
  // Pointer equality, not equal content: a change to a chosen record is a change to the
  // generator's stored preset, and it is still there for the next scan.
  EXPECT_EQ(chosen[2], *gen->FemalePresets.Find("third"));
  // Measured after dressing, so a distance of 0 also shows that dressing leaves the face values
  // alone.
  EXPECT_EQ(Generator::GetDiffenceBetweenFaceAttributes(gen->GetFaceAttributesByHumanFaceInfo(ScanInfo(kBelow, "Female")),
                                                        gen->GetFaceAttributesByAvatarCustomizationData(*chosen[0])),
            0.0f);

  // Any gender but 0 takes the male presets.
  log.lines.clear();
  // The male distances are 0, 16 * 100 = 1600 and 16 * 150 = 2400, hence this order.
  gen->GetAvatarCustomizationDatas(ScanInfo(kBelow, "Male"));
  EXPECT_TRUE(log.Contains("GetAvatarCustomizationDatas selected m_exact m_b m_c"));
  json other = json::parse(Scan(kBelow, "Male"));
  // Written as a number, because this value has no enum name to send.
  other["gender"] = 5;
  log.lines.clear();
  gen->GetAvatarCustomizationDatas(Norbrix::ParseJson<Norbrix::HumanFaceInfo>(other.dump()));
  EXPECT_TRUE(log.Contains("GetAvatarCustomizationDatas selected m_exact m_b m_c"));
}

TEST_F(AvatarGeneratorTest, TooFewPresetsOrDuplicateNamesAreErrors) {
  MakeGenerator(GeneratorDocument({{"a", Face(Norbrix::Gender::Female, 0)}, {"b", Face(Norbrix::Gender::Female, 0)}},
                                  Three(Norbrix::Gender::Male, "m")));
  // Two presets cannot fill three places, and the choice throws instead of returning a shorter
  // list.
  EXPECT_THROW(gen->GetAvatarCustomizationDatas(ScanInfo({}, "Female")), std::length_error);

  log.lines.clear();
  MakeGenerator(GeneratorDocument({{"a", Face(Norbrix::Gender::Female, 0)}, {"a", Face(Norbrix::Gender::Female, 0)},
                                   {"b", Face(Norbrix::Gender::Female, 0)}},
                                  Three(Norbrix::Gender::Male, "m")));
  // Presets are found by name, so a duplicate leaves the component without an implementation at
  // all. `gen` is null from here on.
  EXPECT_EQ(generator->implementation, nullptr);
  EXPECT_TRUE(log.Contains("two female presets are named 'a'"));
  // Started through the component on purpose: without an implementation it has to log and return.
  generator->StartGeneration(Scan({}, "Female"));
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo: the avatar generator has no implementation"));
}

// ---- dressing --------------------------------------------------------------------------------

TEST_F(AvatarGeneratorTest, EachPresetIsStrippedToTheUsersWearablesOfItsGenderAndGetsFixedColours) {
  // The stored preset carries an item, a value or a colour of each kind that dressing must remove
  // or replace, plus a live scene that it must keep.
  Data stored = Face(Norbrix::Gender::Female, 0);
  (*stored.mutable_wearableitems())[norbrix::UpperCloth].set_key("old_top");
  (*stored.mutable_sceneitems())[1].set_key("old_background");
  (*stored.mutable_facemakup())[norbrix::Eyebrow].set_key("old_brow");
  stored.set_height(1.3f);
  stored.set_haircolor(5);
  stored.set_eyecolor(7);
  stored.set_livescene("kept");
  MakeGenerator(GeneratorDocument({{"a", stored}, {"b", stored}, {"c", stored}}, Three(Norbrix::Gender::Male, "m")));
  // A record saying there are no glasses. Without it the glasses would be drawn at random and the
  // counts of wearables below could change.
  const json noGlasses = {{"stFaceGlassesInfo", {{"glass_type_t", 0}}}};

  auto user = FemaleData();
  (*user->mutable_wearableitems())[norbrix::Shoes].set_key("user_shoes");
  (*user->mutable_wearableitems())[norbrix::Hair].set_key("user_hair");
  // The bridge and the test share one record, so the gender set through `user` further down is
  // seen by the next choice without assigning it again.
  NativeBridge::UserCustomizationData() = user;
  Data d = First(ScanInfo({}, "Female", noGlasses));
  // Shoes and hair: old_top is gone, and the user's hair and the scan's hair share one slot.
  EXPECT_EQ(d.wearableitems().size(), 2u);
  EXPECT_EQ(d.wearableitems().at(norbrix::Shoes).key(), "user_shoes");
  EXPECT_EQ(d.wearableitems().at(norbrix::Hair).key(), "f_hair");  // the scan's hair over the user's
  EXPECT_TRUE(d.sceneitems().empty());
  EXPECT_TRUE(d.facemakup().empty());
  EXPECT_EQ(d.height(), 1.0f);
  EXPECT_EQ(d.haircolor(), 0xFF2B2B2Bu);
  EXPECT_EQ(d.eyecolor(), 0u);
  // The live scene outlives dressing, and the generation run's tests rely on that to tell which
  // preset a result came from.
  EXPECT_EQ(d.livescene(), "kept");

  // A user of the other gender, or none, lends nothing.
  user->set_gender(Norbrix::Gender::Male);
  // Just the scan's hair is left. The same stored presets are dressed again here, so the count
  // also shows that the shoes lent the first time were removed.
  EXPECT_EQ(First(ScanInfo({}, "Female", noGlasses)).wearableitems().size(), 1u);
  NativeBridge::UserCustomizationData() = nullptr;
  EXPECT_EQ(First(ScanInfo({}, "Female", noGlasses)).wearableitems().size(), 1u);
}

TEST_F(AvatarGeneratorTest, HairComesFromTheScansRecordOrAtRandomFromTheGendersList) {
  // One name in each list makes a random draw recognisable: f_random or m_random can only come
  // from the list, not from a scan's record.
  MakeGenerator(GeneratorDocument(Three(Norbrix::Gender::Female, "f"), Three(Norbrix::Gender::Male, "m"), {"f_random"},
                                  {"m_random"}));
  auto hair = [&](const char* gender, json extra) {
    // at() throws when there is no hair, so a result without any fails the test instead of
    // comparing an empty key.
    return First(ScanInfo({}, gender, std::move(extra))).wearableitems().at(norbrix::Hair).key();
  };
  // Indexed by the scan's length value. The keys do not rise with it: length 1 gives
  // female_hair_0004 and length 4 gives female_hair_0002.
  const char* female[] = {"female_hair_0001", "female_hair_0004", "female_hair_0005", "female_hair_0003", "female_hair_0002"};
  for (int length = 0; length < 5; ++length) {
    EXPECT_EQ(hair("Female", {{"stGirlHairInfo", {{"hair_girl_length_t", length}, {"hair_girl_fringe_t", 3}}}}), female[length]);
  }
  // Indexed by the scan's hair type, thirteen types onto six keys. Type 0 gives hair_empty, a key
  // of its own and not a random draw.
  const char* male[] = {"hair_empty",     "male_hair_0004", "male_hair_0004", "male_hair_0001", "male_hair_0001",
                        "male_hair_0002", "male_hair_0003", "male_hair_0003", "male_hair_0005", "male_hair_0005",
                        "male_hair_0005", "male_hair_0005", "male_hair_0005"};
  for (int type = 0; type < 13; ++type) EXPECT_EQ(hair("Male", {{"stBoyHairInfo", {{"hair_boy_type_t", type}}}}), male[type]);
  // One step outside the table at either end falls back to the random list, as a scan without a
  // record does.
  for (int outside : {-1, 5}) EXPECT_EQ(hair("Female", {{"stGirlHairInfo", {{"hair_girl_length_t", outside}}}}), "f_random");
  for (int outside : {-1, 13}) EXPECT_EQ(hair("Male", {{"stBoyHairInfo", {{"hair_boy_type_t", outside}}}}), "m_random");
  EXPECT_EQ(hair("Female", json::object()), "f_random");
  EXPECT_EQ(hair("Male", {{"stGirlHairInfo", {{"hair_girl_length_t", 1}}}}), "m_random");  // the other gender's record

  // A random draw covers the list; an empty list is an error.
  MakeGenerator(GeneratorDocument(Three(Norbrix::Gender::Female, "f"), Three(Norbrix::Gender::Male, "m"), {"f_a", "f_b"}, {}));
  // Forty scans with three presets each make 120 draws from two names, so a list that is never
  // drawn from in full would show up here.
  std::set<std::string> drawn;
  for (int i = 0; i < 40; ++i) {
    for (const auto& d : gen->GetAvatarCustomizationDatas(ScanInfo({}, "Female"))) drawn.insert(d->wearableitems().at(norbrix::Hair).key());
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"f_a", "f_b"}));
  // The male list is empty in this document and the scan has no hair record, so there is nothing
  // to draw from.
  EXPECT_THROW(gen->GetAvatarCustomizationDatas(ScanInfo({}, "Male")), std::out_of_range);
}

TEST_F(AvatarGeneratorTest, AMaleScansMoustacheRecordPicksTheBeard) {
  MakeGenerator();
  struct Case {
    int middle, bottom, side;
    const char* beard;  // null: none
  };
  // Any value above 0 counts as present, whatever its size: a middle of 2, a bottom of 3 and a
  // side of 2 act like 1. A value of -1 counts as absent, so the last row has no beard.
  const Case cases[] = {{1, 0, 0, "beard_0005"}, {2, 0, 1, "beard_0002"}, {1, 1, 1, "beard_0003"}, {1, 3, 0, "beard_0004"},
                        {0, 1, 0, "beard_0004"}, {0, 0, 2, "beard_0004"}, {0, 1, 1, "beard_0004"}, {0, 0, 0, nullptr},
                        {-1, -1, 0, nullptr}};
  for (const Case& c : cases) {
    json record = {{"stFaceMustacheInfo", {{"mustache_middle_t", c.middle}, {"mustache_bottom_t", c.bottom}, {"mustache_side_t", c.side}}}};
    Data d = First(ScanInfo({}, "Male", record));
    // Names the failing row by its three numbers run together, such as 201 for the second one.
    SCOPED_TRACE(std::to_string(c.middle) + std::to_string(c.bottom) + std::to_string(c.side));
    if (c.beard) {
      // Fatal, so that a missing beard is reported as such before at() is called.
      ASSERT_EQ(d.facemakup().size(), 1u);
      EXPECT_EQ(d.facemakup().at(norbrix::Beard).key(), c.beard);
    } else {
      EXPECT_TRUE(d.facemakup().empty());
    }
    // The same record with just the gender changed, so the gender alone must be what keeps the
    // beard away.
    EXPECT_TRUE(First(ScanInfo({}, "Female", record)).facemakup().empty());  // never for a female scan
  }
  EXPECT_TRUE(First(ScanInfo({}, "Male")).facemakup().empty());
}

TEST_F(AvatarGeneratorTest, GlassesComeFromTheRecordOrTwoTimesInThreeAtRandom) {
  MakeGenerator();
  // An absent item becomes the word "none", which lets "no glasses" be compared and counted like a
  // key.
  auto glasses = [](const Data& d) {
    auto it = d.wearableitems().find(norbrix::Glasses);
    return it == d.wearableitems().end() ? std::string("none") : it->second.key();
  };
  // Types 1 and 2 pick a key; 0 and the values outside give no glasses, and unlike the hair they
  // do not fall back to a random draw. The scan is a male one, so the female_ keys are used for
  // both genders.
  for (auto [type, expected] : {std::pair{2, "female_glasses_0004"}, std::pair{1, "female_glasses_0002"}, std::pair{0, "none"},
                                std::pair{3, "none"}, std::pair{-1, "none"}}) {
    EXPECT_EQ(glasses(First(ScanInfo({}, "Male", {{"stFaceGlassesInfo", {{"glass_type_t", type}, {"glass_frame_t", 2}}}}))),
              expected)
        << type;
  }
  std::map<std::string, int> seen;
  // 200 scans with three presets each give 600 draws, the divisor used below.
  for (int i = 0; i < 200; ++i) {
    for (const auto& d : gen->GetAvatarCustomizationDatas(ScanInfo({}, "Female"))) ++seen[glasses(*d)];
  }
  EXPECT_EQ(seen.size(), 3u);
  const double withGlasses = (seen["female_glasses_0002"] + seen["female_glasses_0004"]) / 600.0;
  // Two in three is 400 of 600, or 0.667. The bounds of 0.6 and 0.73 allow 360 to 438, a little
  // over three standard deviations (about 0.019 each) on either side.
  EXPECT_GT(withGlasses, 0.6);
  EXPECT_LT(withGlasses, 0.73);
}

TEST_F(AvatarGeneratorTest, SkinColoursComeFromTheRecordShiftedForMenAndNeverFallOutsideTheTable) {
  MakeGenerator();
  struct Case {
    const char* gender;
    int type;
    uint32_t color;
  };
  // The male rows fit a shift of six into the same table: Male 2 has the colour of Female 8, Male
  // 4 that of Female 10 and Male 6 that of Female 12. Male 8 would be 14, which is past the end
  // and takes the last colour as Female 14 does.
  const Case cases[] = {
      {"Female", 2, 0xFFFAD4C3},  {"Female", 3, 0xFFFAD4C3}, {"Female", 4, 0xFFF3D3BE}, {"Female", 7, 0xFFECD1B9},
      {"Female", 8, 0xFFF3D3BE},  {"Female", 10, 0xFFECD1B9}, {"Female", 12, 0xFFC0B5AC}, {"Male", 0, 0xFFECD1B9},
      {"Male", 1, 0xFFECD1B9},    {"Male", 2, 0xFFF3D3BE},   {"Male", 4, 0xFFECD1B9},   {"Male", 6, 0xFFC0B5AC},
      // Outside the table: the nearest entry, not a transparent skin.
      {"Female", 0, 0xFFFAD4C3},  {"Female", 1, 0xFFFAD4C3}, {"Female", -7, 0xFFFAD4C3}, {"Female", 14, 0xFFC0B5AC},
      {"Male", 8, 0xFFC0B5AC},    {"Male", 99, 0xFFC0B5AC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(First(ScanInfo({}, c.gender, {{"stSkinInfo", {{"skin_color_type", c.type}}}})).skincolor(), c.color)
        << c.gender << " " << c.type;
  }
  std::set<uint32_t> drawn;
  for (int i = 0; i < 40; ++i) {
    for (const auto& d : gen->GetAvatarCustomizationDatas(ScanInfo({}, "Male"))) drawn.insert(d->skincolor());
  }
  // Without a skin record the colour is drawn at random, and an exact set shows both that each of
  // the four colours turns up and that no other value does.
  EXPECT_EQ(drawn, (std::set<uint32_t>{0xFFFAD4C3, 0xFFF3D3BE, 0xFFECD1B9, 0xFFC0B5AC}));
}

TEST_F(AvatarGeneratorTest, AScanTheMeasurementsCannotBeTakenFromIsRefusedBeforeAnyPresetIsTouched) {
  Data stored = Face(Norbrix::Gender::Female, 0);
  // A marker: dressing writes the skin colour, so 123 still in place after the refusal shows that
  // the preset was not dressed.
  stored.set_skincolor(123);
  MakeGenerator(GeneratorDocument({{"a", stored}, {"b", stored}, {"c", stored}}, Three(Norbrix::Gender::Male, "m")));
  json few = json::parse(Scan({}, "Female"));
  // Leaves 105 points, and the one removed is the point that the distance between the eyes is
  // measured with.
  few["facePoints"].erase(105);
  json nan = json::parse(Scan({}, "Female"));
  // JSON has no literal for NaN or infinity, so they are sent as the strings that the parser reads
  // as such numbers.
  nan["facePoints"][27]["x"] = "NaN";
  json infinite = json::parse(Scan({}, "Female"));
  infinite["facePoints"][98]["y"] = "-Infinity";
  Ratios narrow;
  // A face of no width would be the divisor of the nose's and the mouth's ratio, so it is refused
  // like a number that is not finite.
  narrow.face = 0;
  for (const std::string& text : {few.dump(), nan.dump(), infinite.dump(), Scan(narrow, "Female")}) {
    EXPECT_THROW(gen->GetAvatarCustomizationDatas(Norbrix::ParseJson<Norbrix::HumanFaceInfo>(text)), std::invalid_argument);
    EXPECT_EQ((*gen->FemalePresets.Find("a"))->skincolor(), 123u);
  }
}

// ---- the generation run ----------------------------------------------------------------------

class GenerationRunTest : public AvatarGeneratorTest {
 protected:
  // The components are reached by position, so these lines depend on the order in which Template
  // lists them.
  static json AvatarTemplate(const char* gender) {
    json doc = Template(CustomizationSource::LocalUser);
    doc["components"][1]["fields"]["Gender"] = gender;
    doc["components"][0]["fields"]["graph"]["parameters"].push_back({{"name", "Static"}, {"type", "bool"}});
    return doc;
  }
  // `more` adds assets, each in a bundle of its own.
  void PublishAvatars(std::map<std::string, json> more = {}) {
    // insert keeps a key that is already there, so an asset passed in `more` wins over the default
    // of the same name. The hair and glasses are the ones that length 1 and glass type 2 in the
    // scans select.
    more.insert({{PrepareResources::kFemaleTemplateKey, AvatarTemplate("Female")},
                 {PrepareResources::kMaleTemplateKey, AvatarTemplate("Male")},
                 {"female_hair_0004", WearableDocument("female_hair_0004", "Hair", 0)},
                 {"female_glasses_0004", WearableDocument("female_glasses_0004", "Glasses", 0)}});
    Publish(more);
  }

  // The user's own data, as the host holds it.
  static Data User() {
    // Values that dressing does not produce (a face at 20, height 1.1, an own skin colour), so a
    // result left behind as the user's data cannot be mistaken for it.
    Data d = Face(Norbrix::Gender::Female, 20);
    d.set_height(1.1f);
    d.set_skincolor(0xFF102030);
    (*d.mutable_wearableitems())[norbrix::UpperCloth].set_key("top_chest");
    return d;
  }
  static void GiveUser(const Data& d) {
    std::string b = d.SerializeAsString();
    FakeAvatar_SetUserData(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }

  // The face editor, waited for until its first rebuild has reported; it has taken the user's
  // data from the host unless the host has none yet.
  void MakeEditor(bool userLoaded = true) {
    editorObject = engine::Instantiate(Node("FaceEditor", json::array({Node("Container")}),
                                            json::array({{{"type", "Lumo.FaceCustomizeManager"},
                                                          {"fields", {{"Container", {{"node", "Container"}}}}}}})));
    editor = editorObject->GetComponent<FaceCustomizeManager>();
    // A failed ASSERT leaves just this helper and the calling test goes on, so a missing first
    // report can also appear as later failures in the test.
    ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") > 0; }));
    Settle();
    // Without user data there is nothing to copy, and `original` stays an empty record.
    if (!userLoaded) return;
    ASSERT_NE(NativeBridge::UserCustomizationData(), nullptr);
    // A copy of the content, not the shared pointer: the run and the editor may change the live
    // record, and the tests compare it with this one.
    original = *NativeBridge::UserCustomizationData();
  }

  // Presets told apart by their live scene, which dressing leaves alone.
  static std::vector<std::pair<std::string, Data>> Presets(Norbrix::Gender gender) {
    auto named = [&](const std::string& scene, float value) {
      Data d = Face(gender, value);
      d.set_livescene(scene);
      return std::pair{scene, d};
    };
    // For a scan of kBelow the distances are near 0, middle 1600, and far and farther 3200 each.
    // The tie for the third place goes to far, which is listed first.
    return {named("far", 100), named("near", -100), named("middle", 0), named("farther", 100)};
  }

  // Goes by object name and method name through the message system rather than calling the
  // component, the way in that the host's text takes.
  void Send(const std::string& json) { engine::Messages::Deliver(generatorObject->name(), "GenerateAvatarWithFaceInfo", json); }
  bool WaitForTheEnd() {
    // The line about the reset marks the end of a run, failed and interrupted runs included. A
    // test that starts more than one run must clear the log before each, or the old line ends the
    // wait at once.
    return RunUntil([&] { return log.Contains("reset UserCustomizationData to"); });
  }
  // The same in frames of half a second each, so that the results' time limits pass in engine
  // time.
  bool WaitForTheEndInHalfSeconds() {
    // At half a second a frame a limit of 30 s passes in about 60 frames, so three skipped results
    // take about 180 frames instead of a minute and a half.
    return engine::test::FramesUntil([&] { return log.Contains("reset UserCustomizationData to"); }, 0.5);
  }

  engine::GameObject* editorObject = nullptr;
  FaceCustomizeManager* editor = nullptr;
  Data original;  // the user's data as the editor took it from the host
};

TEST_F(GenerationRunTest, ThreeResultsReachTheHostWithTheirPreviewsAndTheUsersDataComesBack) {
  PublishAvatars();
  GiveUser(User());
  MakeEditor();
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  // Reset after the editor's first rebuild has reported, so that the counts below start from zero
  // with the run.
  FakeHost_Reset();
  log.lines.clear();

  const std::string scan = Scan(kBelow, "Female",
                                {{"stGirlHairInfo", {{"hair_girl_length_t", 1}}},
                                 {"stFaceGlassesInfo", {{"glass_type_t", 2}}},
                                 {"stSkinInfo", {{"skin_color_type", 3}}}});
  Send(scan);
  // Must be refused without disturbing the first run: three results are still expected below, not
  // six.
  Send(scan);  // while the first runs
  ASSERT_TRUE(WaitForTheEnd());
  // Three results and the user's data put back make four rebuilds. The last one is waited for
  // separately because the log line about the reset can come before it.
  ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") == 4; }));
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo refused: a generation is running"));
  EXPECT_EQ(FaceCustomizeManagerImplementation::Instance()->Phase, EditPhase::DressupUpper);

  // Only the text's length and the keypoint count: no line carries the scan.
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo " + std::to_string(scan.size())));
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo 106 keypoints"));
  for (const auto& line : log.lines) EXPECT_EQ(line.text.find("facePoints"), std::string::npos) << line.text;
  EXPECT_TRUE(log.Contains("GetAvatarCustomizationDatas selected near middle far"));

  // Each result: the editor's rebuild, then the result and its picture.
  std::vector<std::string> order;
  for (const auto& c : fakehost::CallsWithoutLog()) {
    if (c.rfind("OnAvatarGenerated(", 0) == 0) order.push_back("generated");
    if (c.rfind("OnAvatarCustomizationDataUpdate(", 0) == 0) order.push_back("rebuilt");
  }
  // The strict alternation shows that a result is sent after its own rebuild, and that the closing
  // rebuild, the one for the user's data, is followed by no result.
  EXPECT_EQ(order, (std::vector<std::string>{"rebuilt", "generated", "rebuilt", "generated", "rebuilt", "generated", "rebuilt"}));

  const auto generated = fakehost::ArgumentsOf("OnAvatarGenerated");
  ASSERT_EQ(generated.size(), 3u);
  std::set<std::string> paths;
  const char* scenes[] = {"near", "middle", "far"};
  for (size_t i = 0; i < generated.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& a = generated[i];
    // The recorded arguments are the bytes in hex, their length and the picture's path, separated
    // by bars.
    const size_t bar1 = a.find('|'), bar2 = a.find('|', bar1 + 1);
    const Norbrix::Bytes bytes = Norbrix::testing::FromHex(a.substr(0, bar1));
    // The length passed beside the buffer must agree with the bytes received.
    EXPECT_EQ(std::to_string(bytes.size()), a.substr(bar1 + 1, bar2 - bar1 - 1));
    const std::string text = Norbrix::testing::ProtocDecode("AvatarCustomizationData", bytes);
    EXPECT_NE(text.find("liveScene: \"" + std::string(scenes[i]) + "\""), std::string::npos) << text;
    // 4294628547 is 0xFFFAD4C3, the colour of skin type 3 for a woman, and 4281019179 is
    // 0xFF2B2B2B, the fixed hair colour. The line end after "height: 1" keeps the user's own 1.1
    // from matching.
    for (const char* part : {"key: \"female_hair_0004\"", "key: \"female_glasses_0004\"", "key: \"top_chest\"",
                             "skinColor: 4294628547", "hairColor: 4281019179", "height: 1\n"}) {
      EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    const std::string path = a.substr(bar2 + 1);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), tmp);
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("AvatarGenerated_", 0), 0u) << path;
    EXPECT_TRUE(log.Contains("Avatar PreviewImage Saved to " + path));
    // 1024 by 1024 pixels, 8 bits a channel, PNG colour type 6 (RGBA), and the opaque red that
    // GeneratorDocument gives the female camera.
    EXPECT_EQ(PngSummary(path), "1024 1024 8 6 ff0000ff");  // the female camera's picture
    paths.insert(path);
  }
  // A set, so two results that shared a file name would leave fewer than three paths.
  EXPECT_EQ(paths.size(), 3u);

  // The user's own data again, told to the editor once more.
  EXPECT_TRUE(log.Contains("reset UserCustomizationData to {"));
  EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), original));
  // Face value 17 is the positive side of the face's width, 20 for this user, and it sits 57
  // places further on in the mesh. Reading the mesh shows that the editor was rebuilt and not just
  // the data put back.
  EXPECT_EQ(editor->SMR->GetBlendShapeWeight(57 + 17), 20);  // the editor shows the user's face again
}

// A run that begins before the user's data is loaded leaves none: no result stays as the
// user's own, and a save afterwards stores nothing.
TEST_F(GenerationRunTest, ARunThatFoundNoUserDataLeavesNone) {
  PublishAvatars();
  // No user data was given to the fake host, so the editor is made without expecting any.
  MakeEditor(false);
  ASSERT_EQ(NativeBridge::UserCustomizationData(), nullptr);
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  FakeHost_Reset();
  Send(Scan(kBelow, "Female",
            {{"stGirlHairInfo", {{"hair_girl_length_t", 1}}},
             {"stFaceGlassesInfo", {{"glass_type_t", 2}}},
             {"stSkinInfo", {{"skin_color_type", 3}}}}));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(FakeHost_CallCount("OnAvatarGenerated"), 3);
  EXPECT_TRUE(log.Contains("reset UserCustomizationData to none"));
  EXPECT_EQ(NativeBridge::UserCustomizationData(), nullptr);
  // Saving with no user data must not reach the host. Had the last result been left in place, it
  // would be stored here as the user's own.
  NativeBridge::SaveUserAvatarCustomization();
  EXPECT_TRUE(fakehost::ArgumentsOf("SetUserAvatarCustomizationData").empty());
}

TEST_F(GenerationRunTest, AMaleScanIsShownByTheMaleCamera) {
  PublishAvatars();
  GiveUser(User());
  MakeEditor();
  MakeGenerator(GeneratorDocument(Three(Norbrix::Gender::Female, "f"), Presets(Norbrix::Gender::Male)));
  FakeHost_Reset();
  // Hair type 0 maps to hair_empty, the key looked for in each result below.
  Send(Scan({}, "Male", {{"stBoyHairInfo", {{"hair_boy_type_t", 0}}}}));
  ASSERT_TRUE(WaitForTheEnd());
  const auto generated = fakehost::ArgumentsOf("OnAvatarGenerated");
  ASSERT_EQ(generated.size(), 3u);
  for (const auto& a : generated) {
    const std::string text = Norbrix::testing::ProtocDecode("AvatarCustomizationData", Norbrix::testing::FromHex(a.substr(0, a.find('|'))));
    EXPECT_NE(text.find("gender: Male"), std::string::npos);
    EXPECT_NE(text.find("key: \"hair_empty\""), std::string::npos);
    EXPECT_EQ(text.find("top_chest"), std::string::npos);  // the user's wearables are a woman's
    // Blue is the male camera's background, so a red picture would mean that the wrong camera was
    // used.
    EXPECT_EQ(PngSummary(a.substr(a.rfind('|') + 1)), "1024 1024 8 6 0000ffff");
  }
}

TEST_F(GenerationRunTest, AResultWhoseAvatarIsNeverRebuiltIsSkippedAfterThirtySeconds) {
  // Without content the editor's rebuilds end before they report.
  GiveUser(User());
  MakeEditor();
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  FakeHost_Reset();
  Send(Scan({}, "Female"));
  // Three results, each waited for until its limit, come to 90 s of engine time.
  ASSERT_TRUE(WaitForTheEndInHalfSeconds());
  EXPECT_EQ(FakeHost_CallCount("OnAvatarGenerated"), 0);
  for (int result = 1; result <= 3; ++result) {
    EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo: result " + std::to_string(result) + " was not shown within 30 s"));
  }
  EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), original));
  // A skipped result must leave no picture behind either.
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST_F(GenerationRunTest, ARunEndedMidwayInAnyWayPutsTheUsersDataBack) {
  // Without content the editor's rebuilds end without a notice: each run waits on its first
  // result, which is the user's data meanwhile.
  GiveUser(User());
  MakeEditor();
  struct Way {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*end)(engine::GameObject& generatorObject);
  };
  const Way ways[] = {
      {"its object destroyed", [](engine::GameObject& o) { engine::World::Destroy(&o); }},
      {"its object switched off", [](engine::GameObject& o) { o.SetActive(false); }},
      {"its routines stopped", [](engine::GameObject& o) { o.GetComponent<AvatarGenerator>()->StopAllCoroutines(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
    // Becomes null when the object is destroyed, so the clean-up at the loop's end can tell
    // whether this way of ending the run left it alive.
    engine::Ref<engine::GameObject> object = generatorObject;
    FakeHost_Reset();
    log.lines.clear();
    Send(Scan(kBelow, "Female"));
    // The notice is waited for along with the data, so that the second notice expected below can
    // only come after the run was ended.
    ASSERT_TRUE(RunUntil([] {
      return NativeBridge::UserCustomizationData()->livescene() == "near" &&
             FakeHost_CallCount("OnAvatarCustomizationDataUpdate") == 1;
    }));
    way.end(*object);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("reset UserCustomizationData to {"); }));
    EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), original));
    // Read through the shared pointer, which stays valid in the row that destroys the object. A
    // flag left set would refuse later scans.
    EXPECT_FALSE(gen->generating);

    // The editor is told, and a save pushes the user's own data.
    ASSERT_TRUE(RunUntil([] { return FakeHost_CallCount("OnAvatarCustomizationDataUpdate") == 2; }));
    // Saved through the normal path, to show that what would be stored is the user's record and
    // not the result that was on show.
    NativeBridge::SaveUserAvatarCustomization();
    const auto saved = fakehost::ArgumentsOf("SetUserAvatarCustomizationData");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(Norbrix::Equal(Norbrix::Parse<Data>(Norbrix::testing::FromHex(saved[0].substr(0, saved[0].find('|')))), original));
    // Two of the ways leave the object alive. It is removed because messages are addressed by
    // name, and the next row's generator has the same one.
    if (object) engine::World::Destroy(object.get());
    engine::test::RunFrames(1);
  }
}

// A routine of the user's avatar that began for the user's own data and ends while a run shows
// its results writes into the data it began with, and the run puts that data back with what it
// wrote: the item the host was told was used is in the user's data after the run, and in no
// result.
TEST_F(GenerationRunTest, TheRunPutsTheUsersOwnDataBackWithWhatARoutineBegunForItWroteMeanwhile) {
  PublishAvatars();
  GiveUser(User());
  MakeEditor();
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  // The live record itself, unlike `original`: what the held routine writes while a result is on
  // show is looked for through this pointer.
  const auto own = NativeBridge::UserCustomizationData();
  auto shown = std::dynamic_pointer_cast<LuAvatarImplementation>(
      FaceCustomizeManagerImplementation::Instance()->CurrentAvatarInstance->implementation);
  ASSERT_NE(shown, nullptr);
  // The results' hair does not download, so the editor shows no result and the run waits on
  // each.
  server->CutAfter("/avatar/" + BundleFile("b_female_hair_0004"), 10);
  server->HoldAfter("/avatar/" + BundleFile("b_bottom_belly"), 10);
  engine::Task<bool> use = shown->Use("bottom_belly", true, -1, false, false);
  // The routine must be under way before the scan is sent, or it would begin with a result's data
  // instead of the user's.
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  FakeHost_Reset();
  Send(Scan(kBelow, "Female", {{"stGirlHairInfo", {{"hair_girl_length_t", 1}}}}));
  ASSERT_TRUE(RunUntil([] { return NativeBridge::UserCustomizationData()->livescene() == "near"; }));
  // Let go only now that a result is the current data, so the routine finishes while its own
  // record is not the one on show.
  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return use.IsCompleted(); }));
  EXPECT_TRUE(use.Result());
  const auto used = fakehost::ArgumentsOf("OnAvatarItemUsed");
  EXPECT_EQ(std::count(used.begin(), used.end(), "bottom_belly|1"), 1);
  const auto* lower = Norbrix::Find(own->wearableitems(), static_cast<int32_t>(norbrix::LowerCloth));
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->key(), "bottom_belly");
  // The current data is a result here, and it must not have received the item.
  EXPECT_EQ(Norbrix::Find(NativeBridge::UserCustomizationData()->wearableitems(), static_cast<int32_t>(norbrix::LowerCloth)),
            nullptr);

  ASSERT_TRUE(WaitForTheEndInHalfSeconds());
  // The record as first loaded plus the one item: putting back an earlier copy would lose the
  // item, and putting back a result would differ in much more.
  Data expected = original;
  (*expected.mutable_wearableitems())[norbrix::LowerCloth] = *lower;
  ASSERT_NE(NativeBridge::UserCustomizationData(), nullptr);
  EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), expected))
      << Norbrix::ToText(*NativeBridge::UserCustomizationData());
}

TEST_F(GenerationRunTest, ALateNoticeOfASkippedResultDoesNotEndTheNextResultsWait) {
  // The live scenes of the first two results are content: the first one's download is held,
  // the second one's is cut, so that the second rebuild ends without a notice.
  PublishAvatars({{"near", WearableDocument("near", "Hair", 0)}, {"middle", WearableDocument("middle", "Hair", 0)}});
  GiveUser(User());
  MakeEditor();
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  const std::string nearBundle = "/avatar/" + BundleFile("b_near");
  // Set up after the editor's first rebuild, so that they take effect on the run's downloads.
  server->HoldAfter(nearBundle, 10);
  server->CutAfter("/avatar/" + BundleFile("b_middle"), 10);
  FakeHost_Reset();
  Send(Scan(kBelow, "Female"));
  // Waits for the request of this very bundle, because another download could be the one in flight
  // when the hold is checked.
  ASSERT_TRUE(RunUntil([&] {
    const auto requests = server->AccessLog();
    return std::find(requests.begin(), requests.end(), nearBundle) != requests.end();
  }));
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));

  // The first result is skipped; the second result's rebuild fails.
  engine::test::RunFrames(1, Generator::kAvatarUpdateTimeLimit + 1);
  ASSERT_TRUE(RunUntil([] { return fakehost::ArgumentsOf("OnAvatarCustomizationDataUpdate") == std::vector<std::string>{"0"}; }));
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo: result 1 was not shown within 30 s"));

  // The first result's rebuild ends while the second result is waited for.
  server->Resume();
  // The late notice is the second one recorded and belongs to the first result, which has already
  // been skipped.
  ASSERT_TRUE(RunUntil([] { return fakehost::ArgumentsOf("OnAvatarCustomizationDataUpdate").size() == 2; }));
  ASSERT_TRUE(WaitForTheEndInHalfSeconds());
  // The second result still has to run out its own limit. If the late notice had ended its wait,
  // it would have been sent and two results would be counted below.
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo: result 2 was not shown within 30 s"));
  const auto generated = fakehost::ArgumentsOf("OnAvatarGenerated");
  ASSERT_EQ(generated.size(), 1u);
  const std::string text =
      Norbrix::testing::ProtocDecode("AvatarCustomizationData", Norbrix::testing::FromHex(generated[0].substr(0, generated[0].find('|'))));
  EXPECT_NE(text.find("liveScene: \"far\""), std::string::npos) << text;
}

TEST_F(GenerationRunTest, ATextThatIsNoScanOrAScanThatCannotBeMeasuredStopsTheRunAndPutsTheDataBack) {
  GiveUser(User());
  MakeEditor();
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  json few = json::parse(Scan({}, "Female"));
  few["facePoints"].erase(0);
  // One text for each stage: broken JSON, sound JSON with an unknown member, and a readable scan
  // with 105 points.
  for (const std::string& text : {std::string("{\"facePoints\": 3"), std::string("{\"noSuchMember\": 1}"), few.dump()}) {
    SCOPED_TRACE(text.substr(0, 30));
    // Moves the editor out of the phase that is checked below, so that DressupUpper can only have
    // been set by this run.
    editor->SetEditPhase("None");
    log.lines.clear();
    FakeHost_Reset();
    Send(text);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo failed: "));
    EXPECT_EQ(FaceCustomizeManagerImplementation::Instance()->Phase, EditPhase::DressupUpper);
    EXPECT_EQ(FakeHost_CallCount("OnAvatarGenerated"), 0);
    EXPECT_TRUE(Norbrix::Equal(*NativeBridge::UserCustomizationData(), original));
    // Dressing sets the hair colour to 0xFF2B2B2B, so 0 shows that the nearest preset was left as
    // it was stored.
    EXPECT_EQ((*gen->FemalePresets.Find("near"))->haircolor(), 0u);  // no preset dressed
    // The loop relies on this too: with the flag still set, the next text would be refused as a
    // second run.
    EXPECT_FALSE(gen->generating);
  }
}

TEST_F(GenerationRunTest, WithoutAFaceEditorTheRunStops) {
  GiveUser(User());
  // There is no editor here to take the data from the host, so the test loads it itself.
  NativeBridge::LoadUserAvatarCustomizationFromNative();
  MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
  Send(Scan({}, "Female"));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_TRUE(log.Contains("GenerateAvatarWithFaceInfo failed: there is no face editor"));
  EXPECT_EQ(FakeHost_CallCount("OnAvatarGenerated"), 0);
}

// A process that ends without the module's quit (std::exit) while the face editor or a
// generator run waits: the world's teardown destroys what it holds, the run putting the user's
// data back through the log and the native bridge, and the end stays clean (a sanitizer's
// report would end the process with another status).
TEST_F(GenerationRunTest, AProcessThatEndsWithoutQuitWhileTheEditorOrARunWaitsEndsClean) {
  // In this style the child starts the program anew and runs the test up to the death statement,
  // so it does not inherit threads from the parent in an unknown state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process for each row
  enum class Scene { Editor, RunMidway };
  const std::pair<const char*, Scene> rows[] = {
      {"the face editor", Scene::Editor},
      {"a generator run waiting on its first result", Scene::RunMidway},
  };
  for (const auto& [name, scene] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          GiveUser(User());
          MakeEditor();
          if (scene == Scene::RunMidway) {
            MakeGenerator(GeneratorDocument(Presets(Norbrix::Gender::Female), Three(Norbrix::Gender::Male, "m")));
            Send(Scan(kBelow, "Female"));
            // The exit has to find the run waiting on a result. If that state is never reached the
            // child ends with 3, so the row fails instead of passing without having tested
            // anything.
            if (!RunUntil([] {
                  return NativeBridge::UserCustomizationData() &&
                         NativeBridge::UserCustomizationData()->livescene() == "near";
                })) {
              trevik::test::EndProcess(3);  // the run did not get under way
            }
          }
          ::g_endsMidway = true;
          trevik::test::EndProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace avatar_test
