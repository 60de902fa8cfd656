// Formatting against the reference runtime's own texts (the case table and the texts the
// reference runtime wrote for it at build time), plus the engine clock for parsed times.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"

namespace {

namespace text = engine::text;

// Empty fields are kept, so there is always at least one part: two separators in a row give an
// empty string between them, and an empty line gives one empty part.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  out.push_back(cur);
  return out;
}

// Undoes \n, \r and \t; any other escaped character stands for itself, so a doubled backslash
// becomes one. A single backslash at the very end stays.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// A bad stamp is recorded as a failure but does not stop the run; the case goes on with a default
// time.
text::DateTime ParseStamp(const std::string& v) {
  auto t = text::ParseDateExact(v, "yyyy-MM-ddTHH:mm:ss.fff");
  if (!t) ADD_FAILURE() << "bad time stamp in the case table: " << v;
  return t.value_or(text::DateTime{});
}

// The tag before the first colon picks the argument type. Later colons belong to the value, as in
// "t:2024-03-05T12:00:00.000". An unknown tag gives a null argument.
text::FormatArg Arg(const std::string& a) {
  size_t colon = a.find(':');
  std::string kind = a.substr(0, colon), v = a.substr(colon + 1);
  if (kind == "i") return text::FormatArg(std::stoi(v));
  if (kind == "l") return text::FormatArg(static_cast<long long>(std::stoll(v)));
  if (kind == "u") return text::FormatArg(static_cast<unsigned>(std::stoul(v)));
  if (kind == "d") return text::FormatArg(std::strtod(v.c_str(), nullptr));  // subnormals too
  if (kind == "f") return text::FormatArg(std::strtof(v.c_str(), nullptr));
  if (kind == "b") return text::FormatArg(v == "true");
  if (kind == "s") return text::FormatArg(v);
  if (kind == "t") return text::FormatArg(ParseStamp(v));
  return text::FormatArg(nullptr);
}

// The length of a braced list is fixed where it is written, so each argument count needs its own
// call, up to four.
std::string FormatWith(const std::string& pattern, const std::vector<text::FormatArg>& a) {
  switch (a.size()) {
    case 0: return text::FormatList(pattern, {});
    case 1: return text::FormatList(pattern, {a[0]});
    case 2: return text::FormatList(pattern, {a[0], a[1]});
    case 3: return text::FormatList(pattern, {a[0], a[1], a[2]});
    default: return text::FormatList(pattern, {a[0], a[1], a[2], a[3]});
  }
}

// Walks two files in step, one expected line for each case line. A case line holds its kind, a
// pattern and tagged arguments, separated by tabs.
TEST(FormatTest, MatchesTheReferenceRuntime) {
  std::ifstream casesIn(TREVIK_FORMAT_CASES);
  std::ifstream expectedIn(TREVIK_FORMAT_EXPECTED);
  ASSERT_TRUE(casesIn) << TREVIK_FORMAT_CASES;
  ASSERT_TRUE(expectedIn) << "no reference texts at " << TREVIK_FORMAT_EXPECTED
                          << " (the reference runtime comes with scripts/setup: mono-mcs, mono-runtime)";
  engine::test::ResetEngine();
  std::string line, expected;
  int cases = 0;
  while (std::getline(casesIn, line)) {
    // Blank lines and remarks have no expected line, so they must be skipped before the next one
    // is read, or the files would drift apart.
    if (line.empty() || line[0] == '#') continue;
    ASSERT_TRUE(std::getline(expectedIn, expected)) << "the reference texts end early at: " << line;
    expected = Unescape(expected);
    ++cases;
    auto parts = Split(line, '\t');
    const std::string& kind = parts[0];
    const std::string& pattern = parts[1];
    std::vector<text::FormatArg> args;
    for (size_t i = 2; i < parts.size(); ++i) args.push_back(Arg(parts[i]));

    if (kind == "format") {
      // Made anew for each case, so the counts below concern this case alone.
      engine::test::LogCapture log;
      std::string got = FormatWith(pattern, args);
      if (expected == "!error") {
        // A pattern that cannot be formatted comes back unchanged, with exactly one error logged.
        EXPECT_EQ(got, pattern) << line;
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << line;
      } else {
        EXPECT_EQ(got, expected) << line;
        EXPECT_EQ(log.lines.size(), 0u) << line;
      }
    } else if (kind == "value") {
      EXPECT_EQ(text::ToText(args[0]), expected) << line;
    } else if (kind == "date") {
      EXPECT_EQ(text::FormatDate(std::get<text::DateTime>(args[0].value()), pattern), expected) << line;
    } else if (kind == "parse") {
      auto t = text::ParseDateExact(std::get<std::string>(args[0].value()), pattern);
      // A parsed time is compared through a fixed output pattern, and "error" stands for a text
      // that does not parse.
      EXPECT_EQ(t ? text::FormatDate(*t, "yyyy-MM-dd HH:mm:ss.fff") : "error", expected) << line;
    } else {
      ADD_FAILURE() << "unknown case kind: " << line;
    }
  }
  // Leftover expected lines would mean that the two files do not belong together.
  EXPECT_FALSE(std::getline(expectedIn, expected)) << "more reference texts than cases";
  EXPECT_GT(cases, 100);
}

TEST(FormatTest, TimesTakeTheEngineClockAndConvertToMilliseconds) {
  engine::test::ResetEngine();
  const auto noon = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709640000123));  // 2024-03-05 12:00
  // A fixed clock makes both UtcNow and the date filled in for a time without one predictable.
  engine::Time::SetUtcClock([noon] { return noon; });
  EXPECT_EQ(text::FormatDate(text::DateTime::UtcNow(), "yyyy/MM/dd HH:mm:ss.fff"), "2024/03/05 12:00:00.123");
  auto t = text::ParseDateExact("23:59:58", "HH:mm:ss");  // no date: today's
  ASSERT_TRUE(t);
  EXPECT_EQ(text::FormatDate(*t, "yyyy-MM-dd HH:mm:ss"), "2024-03-05 23:59:58");
  EXPECT_EQ(t->DayOfWeek(), 2);  // a Tuesday
  EXPECT_EQ(text::DateTime::FromUnixMilliseconds(t->ToUnixMilliseconds()), *t);
  // One millisecond before the epoch must fall in the year before, which shows that negative times
  // round down and not towards zero.
  EXPECT_EQ(text::DateTime::FromUnixMilliseconds(-1).year, 1969);
  // Takes the fixed clock away again, so that later tests do not run at this noon.
  engine::Time::SetUtcClock({});
}

}  // namespace
