// The form encoding of the developer component `test` (the HTTP queue's body encoding),
// read back by the loopback Ludo server's form reader (tests/peers/ludo_server.js). Apart from
// the shell's test fixtures, whose namespace shares the component's name.

#include <gtest/gtest.h>

#include "ludo/shell/devtools/test.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::devtest {
namespace {

using nlohmann::json;

TEST(FormEncoding, PercentTwentyLeavesAsAPlusSignAndBlanksAsPlusNullsSkipped) {
  const std::string body = TrevikGame::test::encodeData(JsonValue::parse(R"({"a%20b":"x y%20z","n":null,"k":"&=","num":5})"));
  EXPECT_EQ(body, "a%2Bb=x+y%2Bz&k=%26%3D&num=5");
  EXPECT_EQ(TrevikGame::test::encodeData(JsonValue()), "");
  // A form reader reads the plus signs of %2B back, and the blank.
  trevik::test::EventPeer server("ludo_server.js");
  ASSERT_TRUE(server.Expect("ready"));
  auto decoded = server.Do({{"cmd", "urldecode"}, {"texts", {"a%2Bb", "x+y%2Bz", "%26%3D"}}});
  ASSERT_TRUE(decoded);
  EXPECT_EQ((*decoded)["decoded"], json({"a+b", "x y+z", "&="}));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::devtest
