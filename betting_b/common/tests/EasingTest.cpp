// The position curves against the single-precision values python computes
// (data/make_easing_curves.py), and the properties every mover relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "betting_b/common/Easing.h"

namespace betting_b {
namespace {

// One row of the data file: a time on the 20000 long run used below and the position expected
// there.
struct Sample {
  std::int64_t time;
  double value;
};

// Groups the rows by curve name and keeps their file order, so front() and back() of a curve are
// its first and last rows. If the file can't be opened the map stays empty, which the size check
// in the test reports.
std::map<std::string, std::vector<Sample>> ReadCurves() {
  std::map<std::string, std::vector<Sample>> out;
  std::ifstream in(std::string(TREVIK_FAMB_TEST_DATA) + "/easing_curves.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string name, time, value;
    std::getline(row, name, '\t');
    std::getline(row, time, '\t');
    std::getline(row, value, '\t');
    out[name].push_back({std::stoll(time), std::strtod(value.c_str(), nullptr)});
  }
  return out;
}

const char* const kNames[] = {"noEasing", "heroLayerEasing", "easing1", "easing2", "easing3",
                              "easing4",  "easing5",         "easing6", "easing7"};

TEST(EasingTest, EveryCurveMatchesItsSinglePrecisionValuesByNameAndByFunction) {
  const auto curves = ReadCurves();
  ASSERT_EQ(curves.size(), 9u);
  for (const char* name : kNames) {
    // Checked before at(), which would throw for a missing name.
    ASSERT_TRUE(curves.count(name)) << name;
    const auto& samples = curves.at(name);
    ASSERT_EQ(samples.size(), 101u) << name;
    const Easing::Curve curve = Easing::Find(name);
    ASSERT_NE(curve, nullptr) << name;
    for (const Sample& s : samples) {
      const float byName = Easing::getPosX(s.time, 20000, 4500, std::string_view(name));
      // Widening a float to double is exact, so this compares without tolerance and a difference
      // in the last bit fails.
      EXPECT_EQ(static_cast<double>(byName), s.value) << name << " at " << s.time;
      EXPECT_EQ(Easing::getPosX(s.time, 20000, 4500, curve), byName) << name << " at " << s.time;
      // Within the run a mover never passes its distance before the end.
      if (s.time < 20000) {
        EXPECT_LT(byName, 4500.0f) << name << " at " << s.time;
      }
    }
    EXPECT_EQ(samples.front().value, 0.0) << name;
    // The tolerance is 0.0045, about nine float steps at this size, because the sum of rounded
    // terms need not end on exactly 4500.
    EXPECT_NEAR(samples.back().value, 4500.0, 4500.0 * 1e-6) << name;
  }
}

TEST(EasingTest, HalfwayValuesAndStartSlopes) {
  struct Case {
    const char* name;
    float half;   // P(0.5)
    float slope;  // P'(0)
  };
  const Case cases[] = {
      {"heroLayerEasing", 0.578125f, 2.0f}, {"easing1", 0.5625f, 2.25f}, {"easing2", 0.5640625f, 2.0f},
      {"easing3", 0.56875f, 2.0f},          {"easing4", 0.5546875f, 1.5f}, {"easing5", 0.578125f, 2.25f},
      {"easing6", 0.546875f, 2.0f},         {"easing7", 0.5625f, 1.5f},    {"noEasing", 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    const Easing::Curve curve = Easing::Find(c.name);
    // With b = 0, c = 1 and d = 1 the curve returns P(t) itself.
    EXPECT_FLOAT_EQ(curve(0, 0.5f, 0, 1, 1), c.half) << c.name;
    // P(t) / t close to zero approximates the slope. The rest is about 0.001 times the quadratic
    // coefficient, hence the wide tolerance.
    EXPECT_NEAR(curve(0, 0.001f, 0, 1, 1) / 0.001f, c.slope, 0.005f) << c.name;
    EXPECT_FLOAT_EQ(curve(7, 0, 10, 5, 2), 10.0f) << c.name;  // b at t = 0, x ignored
    EXPECT_NEAR(curve(0, 2, 10, 5, 2), 15.0f, 1e-5f) << c.name;  // b + c at t = d
  }
}

// Without a usable curve the position is distance * time / duration, here 300 * 500 / 1000 = 150.
// A name that is a method but no curve counts as unknown.
TEST(EasingTest, NullAndUnknownCurvesMoveLinearly) {
  EXPECT_EQ(Easing::getPosX(500, 1000, 300, nullptr), 150.0f);
  EXPECT_EQ(Easing::getPosX(500, 1000, 300, std::nullopt), 150.0f);
  EXPECT_EQ(Easing::Find("easing8"), nullptr);
  EXPECT_EQ(Easing::Find(""), nullptr);
  EXPECT_EQ(Easing::getPosX(500, 1000, 300, std::string_view("getPosX")), 150.0f);
  // A negative distance mirrors the curve: -300 * 0.578125 = -173.4375, which a float holds
  // exactly.
  EXPECT_EQ(Easing::getPosX(500, 1000, -300, std::string_view("heroLayerEasing")), -173.4375f);
  // Past the end the polynomial goes on.
  EXPECT_GT(Easing::getPosX(1500, 1000, 300, std::string_view("noEasing")), 300.0f);
}

}  // namespace
}  // namespace betting_b
