/*
 * Checks the protected value holders and the preference store built on the same cipher. Holder
 * bytes and stored texts are compared with those of a separate reference cipher, so a change of
 * byte layout, padding or key handling shows up even where a round trip would still succeed. The
 * fixture gives each test an empty preference directory, because the preferences and the program
 * key are state shared by the whole process. The later tests cover what a read returns for missing
 * or damaged text, and when a write reaches the disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Base64.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/ExValues.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame {
namespace {

using namespace XGame::testing;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so the key scope and the log capture are in place
// before SetUp runs and last until after TearDown.
class ProtectedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs side by side apart, and the test name does so for tests within one
    // run.
    dir_ = fs::temp_directory_path() /
           ("shooter-core-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id would bring its saved values
    // into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Prefs::Load(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  TestKeyScope key_;
  engine::test::LogCapture log_;
};

TEST_F(ProtectedValuesTest, HoldersKeepOnlyTheCiphertextOfTheirPlainLayout) {
  // The plain bytes are padded to whole 4-byte words and the ciphertext is one word longer: a
  // bool's single byte gives 4 + 4 = 8, a long's eight give 8 + 4 = 12.
  EXPECT_EQ(ExInt(0).data().size(), 8u);
  EXPECT_EQ(ExBool(false).data().size(), 8u);
  EXPECT_EQ(ExFloat(1.0f).data().size(), 8u);
  EXPECT_EQ(ExLong(0).data().size(), 12u);
  EXPECT_EQ(ExDouble(0.0).data().size(), 12u);
  // Five letters round up to two words, so 4 * (2 + 1) = 12 bytes. Empty text is the exception and
  // has no bytes at all.
  for (std::size_t n = 0; n <= 9; ++n) {
    EXPECT_EQ(ExString(std::string(n, 'a')).data().size(), n == 0 ? 0 : 4 * ((n + 3) / 4 + 1)) << n;
  }
  const ExInt zero = 0;
  EXPECT_NE(zero.data(), Bytes(8, 0));
  EXPECT_EQ(static_cast<int>(zero), 0);

  // The bytes are those the reference cipher makes of the plain layout.
  const ExInt i = -5;
  const ExBool b = true;
  const ExLong l = 0x0102030405060708LL;
  const ExFloat f = 0.5f;
  const ExDouble d = -2.25;
  const ExString s = "金币 Ünïcode 🐣";
  // The expected plain bytes are little-endian: -5 is fbffffff, and 0.5f (0x3f000000) is 0000003f.
  // The pointers refer to bytes inside the holders above, which must therefore outlive this list.
  const std::vector<std::pair<const Bytes*, std::string>> cases = {
      {&i.data(), "fbffffff"},         {&b.data(), "01"},
      {&l.data(), "0807060504030201"}, {&f.data(), "0000003f"},
      {&d.data(), "00000000000002c0"}, {&s.data(), Hex(ExPlain<std::string>::ToBytes("金币 Ünïcode 🐣"))},
  };
  // All values go to the reference in one batch, and its answers are matched to the cases by
  // index, so both must keep the same order.
  nlohmann::json ops = nlohmann::json::array();
  for (const auto& c : cases) ops.push_back({{"op", "encrypt"}, {"hex", c.second}});
  const auto reference = ReferenceCipher(ops);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(Hex(*cases[k].first), reference[k]["hex"].get<std::string>()) << cases[k].second;
  }
}

TEST_F(ProtectedValuesTest, HoldersGiveTheirValuesBackAndNothingWhenNeverAssigned) {
  for (int v : {INT_MIN, -5, 0, 7, INT_MAX}) EXPECT_EQ(static_cast<int>(ExInt(v)), v);
  for (std::int64_t v : {INT64_MIN, std::int64_t{-1}, std::int64_t{1} << 40, INT64_MAX}) {
    EXPECT_EQ(static_cast<std::int64_t>(ExLong(v)), v);
  }
  EXPECT_TRUE(ExBool(true));
  EXPECT_FALSE(ExBool(false));
  EXPECT_EQ(static_cast<float>(ExFloat(-3.75f)), -3.75f);
  EXPECT_EQ(static_cast<double>(ExDouble(1e300)), 1e300);
  EXPECT_EQ(ExString("金币 Ünïcode 🐣").Value(), "金币 Ünïcode 🐣");

  // A holder that was never assigned reads as zero, false or empty text. Its lack of bytes sets it
  // apart from a stored zero, which has eight.
  EXPECT_EQ(ExInt().Value(), 0);
  EXPECT_EQ(ExLong().Value(), 0);
  EXPECT_EQ(ExFloat().Value(), 0.0f);
  EXPECT_EQ(ExDouble().Value(), 0.0);
  EXPECT_FALSE(ExBool().Value());
  EXPECT_EQ(ExString().Value(), "");
  EXPECT_TRUE(ExInt().data().empty());

  ExInt gold = 120;
  gold = gold - 20;  // a new value replaces the bytes as a whole
  EXPECT_EQ(gold, 100);
  // The same value under the same key gives the same bytes, so nothing of the earlier 120 remains.
  EXPECT_EQ(gold.data(), ExInt(100).data());

  // Under another key the same bytes read as nothing rather than as a wrong value.
  const ExInt sealed = 42;
  // The holder doesn't keep the key it was sealed with; changing the program key afterwards
  // changes what it reads.
  ProgramKey::Set(ProgramKey::kBuiltIn);
  EXPECT_NE(sealed.Value(), 42);
}

TEST_F(ProtectedValuesTest, ToStringGivesThePlainValuesText) {
  EXPECT_EQ(ExInt(-5).ToString(), "-5");
  EXPECT_EQ(ExLong(INT64_MIN).ToString(), "-9223372036854775808");
  EXPECT_EQ(ExBool(true).ToString(), "True");
  EXPECT_EQ(ExFloat(0.5f).ToString(), "0.5");
  EXPECT_EQ(ExDouble(-2.25).ToString(), "-2.25");
  EXPECT_EQ(ExString("金币").ToString(), "金币");
  EXPECT_EQ(ExInt().ToString(), "0");
}

TEST_F(ProtectedValuesTest, ReadsFollowTheDefaultAndZeroRules) {
  // Valid base64 of whole words that do not decipher.
  const Bytes garbage = Pattern(8, 3);
  // The rows below that use this text rely on it failing in the cipher and not earlier; should the
  // pattern ever decipher, they would test something else.
  ASSERT_FALSE(XXTEA::Decrypt(garbage, kTestKey).has_value());
  const std::string garbageText = engine::text::Base64Encode(garbage);

  struct Case {
    const char* name;
    std::function<void()> write;
    std::function<std::string()> read;
    std::string expected;
  };
  // The default is returned when the key has no usable text: missing, empty, not base64 or stored
  // as a plain int. Once base64 decodes, a failure gives zero or empty text instead, which is why
  // the default is 7 and not 0. "AAAA" decodes to three bytes, not a whole word, so it reads as 0.
  // An int read takes the low four bytes of a long: 0x500000005 gives 5.
  const std::vector<Case> cases = {
      {"missing key", [] {}, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "7"},
      {"empty text", [] { engine::Prefs::SetString("k", ""); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "7"},
      {"not base64", [] { engine::Prefs::SetString("k", "not base64!"); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "7"},
      {"base64 missing its padding", [] { engine::Prefs::SetString("k", "AAAAAAA"); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "7"},
      {"a plain int key", [] { engine::Prefs::SetInt("k", 9); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "7"},
      {"does not decipher", [&] { engine::Prefs::SetString("k", garbageText); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "0"},
      {"not whole words", [] { engine::Prefs::SetString("k", "AAAA"); }, [] { return std::to_string(ExPrefs::GetLong("k", 7)); }, "0"},
      {"string that does not decipher", [&] { engine::Prefs::SetString("k", garbageText); }, [] { return ExPrefs::GetString("k", "d"); }, ""},
      {"int read as long", [] { ExPrefs::SetInt("k", -123); }, [] { return std::to_string(ExPrefs::GetLong("k", 7)); }, "-123"},
      {"long read as int", [] { ExPrefs::SetLong("k", 0x500000005LL); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "5"},
      {"negative long read as int", [] { ExPrefs::SetLong("k", -2); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "-2"},
      {"long", [] { ExPrefs::SetLong("k", INT64_MIN); }, [] { return std::to_string(ExPrefs::GetLong("k")); }, "-9223372036854775808"},
      {"float", [] { ExPrefs::SetFloat("k", 1.5f); }, [] { return std::to_string(ExPrefs::GetFloat("k", 7)); }, "1.500000"},
      {"empty string", [] { ExPrefs::SetString("k", ""); }, [] { return ExPrefs::GetString("k", "dflt"); }, "dflt"},
      {"text", [] { ExPrefs::SetString("k", "金币"); }, [] { return ExPrefs::GetString("k", "dflt"); }, "金币"},
      // Two bytes cannot hold an int: zero, never bytes from beyond the value.
      {"short text read as int", [] { ExPrefs::SetString("k", "ab"); }, [] { return std::to_string(ExPrefs::GetInt("k", 7)); }, "0"},
  };
  for (const Case& c : cases) {
    // Every row uses the key "k", so a value left by the row before could answer for this one.
    engine::Prefs::DeleteAll();
    c.write();
    EXPECT_EQ(c.read(), c.expected) << c.name;
  }
  // Unreadable text is an expected input: none of the rows may log an error.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(ProtectedValuesTest, StoredTextsAreTheReferenceTextsAndRepeatForTheSameValue) {
  ExPrefs::SetInt("gold", 1500);
  ExPrefs::SetInt("gems", 1500);
  ExPrefs::SetLong("exp", 0x123456789LL);
  ExPrefs::SetFloat("rate", 0.25f);
  ExPrefs::SetString("name", "小鸡 🐣");
  const std::string gold = engine::Prefs::GetString("gold");
  // The preference key plays no part in the text: equal values under two names are stored alike.
  EXPECT_EQ(gold, engine::Prefs::GetString("gems"));
  ExPrefs::SetInt("gold", 1500);
  EXPECT_EQ(engine::Prefs::GetString("gold"), gold);

  // The hex is the little-endian plain value: 1500 is 0x05dc, hence dc050000. The last operation
  // goes the other way, with the reference reading a text written here.
  const auto reference = ReferenceCipher({
      {{"op", "protect"}, {"hex", "dc050000"}},
      {{"op", "protect"}, {"hex", "8967452301000000"}},
      {{"op", "protect"}, {"hex", "0000803e"}},
      {{"op", "protect"}, {"hex", Hex(ExPlain<std::string>::ToBytes("小鸡 🐣"))}},
      {{"op", "unprotect"}, {"text", gold}},
  });
  EXPECT_EQ(gold, reference[0]["text"].get<std::string>());
  EXPECT_EQ(engine::Prefs::GetString("exp"), reference[1]["text"].get<std::string>());
  EXPECT_EQ(engine::Prefs::GetString("rate"), reference[2]["text"].get<std::string>());
  EXPECT_EQ(engine::Prefs::GetString("name"), reference[3]["text"].get<std::string>());
  EXPECT_EQ(reference[4]["hex"].get<std::string>(), "dc050000");
}

TEST_F(ProtectedValuesTest, WritesReachTheDiskOnlyOnSave) {
  const std::string file = engine::Prefs::FilePath();
  ExPrefs::SetInt("gold", 1500);
  // SetUp left the directory empty, so a file here could only come from the write itself. HasKey
  // already sees the value in memory.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(ExPrefs::HasKey("gold"));
  ASSERT_TRUE(ExPrefs::Save());
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_NE(text.str().find(engine::Prefs::GetString("gold")), std::string::npos);
  EXPECT_EQ(text.str().find("1500"), std::string::npos);  // never the plain value

  // Loading the directory again makes the following read depend on the saved file.
  engine::Prefs::Load(dir_.string());
  EXPECT_EQ(ExPrefs::GetInt("gold"), 1500);
  ExPrefs::DeleteKey("gold");
  EXPECT_FALSE(ExPrefs::HasKey("gold"));
  ExPrefs::SetInt("a", 1);
  ExPrefs::DeleteAll();
  EXPECT_FALSE(ExPrefs::HasKey("a"));
}

}  // namespace
}  // namespace XGame
