#include "ludo/shell/devtools/test.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

void test::Awake() {
  JsonValue data = JsonValue::object();
  data.set("roomid", JsonValue(std::string(cfg::TEST_ROOMID)));
  data.set("userid", JsonValue(std::string(cfg::TEST_USERID)));
  data.set("open_id", JsonValue(std::string(cfg::TEST_OPENID)));
  Logger::info(encodeData(data));
}

std::string test::encodeData(const JsonValue& data) { return NetHttp::encodeData(data); }

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test, "Tessaro.TrevikGame.test");
