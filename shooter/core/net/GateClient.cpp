/*
 * Asks a gate server one question per connection and turns the first answer into a small number,
 * often storing its text in GameConfig on the way. Query does the shared work: the connection's
 * callbacks write into a shared result cell while the routine pumps the client once a frame until
 * the cell is filled or time runs out. The public queries differ only in the question text and in
 * the reader that interprets the answer bytes.
 */
#include "shooter/core/net/GateClient.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/TCPClient.h"

namespace XGame {
namespace {

engine::Ref<GateClient>& Live() {
  static engine::Ref<GateClient> live;
  return live;
}

std::string Text(const Bytes& answer) { return std::string(answer.begin(), answer.end()); }

// The part of a question before its first ':', for log lines (the rest may name the player).
std::string Kind(const std::string& question) { return question.substr(0, question.find(':')); }

constexpr std::int32_t kPending = -1;
constexpr std::int32_t kUnreachable = -2;

}  // namespace

GateClient* GateClient::Ins() { return Live().get(); }

void GateClient::Awake() {
  // The environment is applied first because host and port are copied here; later changes to
  // GameConfig do not reach this component.
  Live() = this;
  GameConfig::ApplyEnvironment();
  host = GameConfig::GateHost;
  port = GameConfig::GatePort;
}

void GateClient::OnDestroy() {
  // The slot is cleared only by its current holder, so destroying an older component leaves a
  // newer one registered.
  if (Live().get() == this) Live() = nullptr;
}

std::string GateClient::VersionDigits() {
  std::string digits;
  for (const char c : engine::Settings::application().version) {
    if (c != '.') digits += c;
  }
  return digits;
}

// Both parameters are taken by value because the routine runs on after the caller's full
// expression, with its temporaries, has ended.
engine::ValueRoutine<GateClient::Result> GateClient::Query(std::string question, Reader read) {
  auto result = std::make_shared<std::int32_t>(kPending);
  auto unresolved = std::make_shared<bool>(false);
  auto client = TCPClient::Make();
  TCPClient* link = client.get();
  client->OnResult = [result, unresolved, link, question](bool connected) {
    // An unresolved name has its own flag because it ends the query with no value, while other
    // connection failures end it with kUnreachable.
    if (!connected && link->Unresolved()) {
      *unresolved = true;
      return;
    }
    if (!connected) {
      engine::Log::Error("连接网关服务器失败");
      *result = kUnreachable;
      return;
    }
    link->Send(Bytes(question.begin(), question.end()));
  };
  client->OnMsgReceived = [result, read = std::move(read)](const Bytes& answer) {
    // Only the first payload counts; once a result stands, further ones are not read.
    if (*result == kPending) *result = read(answer);
  };
  client->OnDisconnected = [result, question] {
    // A link that ends after the answer is normal and must not overwrite the result.
    if (*result != kPending) return;
    engine::Log::Error("网关连接在回答前结束：" + Kind(question));
    *result = kUnreachable;
  };
  client->BeginConnect(host, port);  // the name is resolved off the main thread
  // The connection's records are taken from the next step on.
  co_await engine::NextFrame{};
  double waited = engine::Time::unscaledDeltaTime();
  for (;;) {
    // Update comes before the time check, so an answer that arrives in the last permitted frame
    // still wins over the time-out.
    client->Update();
    if (*unresolved) {
      engine::Log::Error("网关地址无法解析：" + host);
      co_return std::nullopt;
    }
    if (*result != kPending) break;
    if (waited >= kAnswerSeconds) {
      engine::Log::Error("网关没有回答：" + Kind(question));
      *result = kUnreachable;
      break;
    }
    co_await engine::NextFrame{};
    waited += engine::Time::unscaledDeltaTime();
  }
  client.reset();  // closes the connection without calling back
  co_return *result;
}

engine::ValueRoutine<GateClient::Result> GateClient::IAppHost() {
  return Query("app_host:Android:" + VersionDigits(), [](const Bytes& answer) -> std::int32_t {
    if (answer.size() <= 1) return 0;
    const std::string text = Text(answer);
    const std::size_t colon = text.find(':');
    std::optional<int> newPort;
    if (colon != std::string::npos) {
      const std::size_t end = text.find(':', colon + 1);
      // In "h.example:7000:x" the colons are at 9 and 14, so 14 - 9 - 1 = 4 characters give
      // "7000". Without a second colon the count is huge and substr stops at the end of the text.
      newPort = GameConfig::ParsePort(std::string_view(text).substr(colon + 1, end - colon - 1));
      if (!newPort) {
        engine::Log::Error("网关给的主服端口无法读取：" + text);
        return kUnreachable;
      }
    }
    // Host and port are stored only after the port has parsed, so an unreadable answer changes
    // neither. An answer without a port keeps the earlier MainPort.
    GameConfig::MainHost = text.substr(0, colon);
    if (newPort) GameConfig::MainPort = *newPort;
    engine::Log::Info("主服地址\t" + GameConfig::MainHost + ":" + std::to_string(GameConfig::MainPort));
    return 1;
  });
}

engine::ValueRoutine<GateClient::Result> GateClient::ISerHost() {
  return Query("ser_host::" + GameConfig::ServerVersion + "::" + GameData::LastLoginID() + "::" + GameData::DeviceID() +
                   "::normal",
               [](const Bytes& answer) -> std::int32_t {
                 if (answer.size() <= 1) return 0;
                 // The whole answer becomes the host; no port is split off and MainPort stays as
                 // it is.
                 GameConfig::MainHost = Text(answer);
                 engine::Log::Info("主服地址:" + GameConfig::MainHost);
                 return 1;
               });
}

engine::ValueRoutine<GateClient::Result> GateClient::IStoreURL() {
  return Query("store_url:Android", [](const Bytes& answer) -> std::int32_t {
    if (answer.empty()) return 0;
    GameConfig::StoreURL = Text(answer);
    engine::Log::Info("获得商店地址：" + GameConfig::StoreURL);
    return 1;
  });
}

engine::ValueRoutine<GateClient::Result> GateClient::IIOSAsk() {
  return Query("ios_ask:" + VersionDigits(), [](const Bytes& answer) -> std::int32_t {
    if (answer.empty()) return 0;
    // The raw byte is the value, not a digit character: byte 1 gives 1, but the character '1'
    // would give 49. An empty answer and a zero byte both end as 0.
    const std::int32_t value = answer[0];
    if (value == 1) engine::Log::Info("有权限弹窗");
    if (value == 0) engine::Log::Info("不弹权限窗");
    return value;
  });
}

engine::ValueRoutine<GateClient::Result> GateClient::IAppUpgrade() {
  return Query("app_upgrade:" + VersionDigits(), [](const Bytes& answer) -> std::int32_t {
    if (answer.empty()) return 0;
    // This is a raw byte as well; a value above 2 is returned without a log line.
    const std::int32_t value = answer[0];
    if (value == 0) engine::Log::Info("版本可用");
    if (value == 1) engine::Log::Info("可以更新");
    if (value == 2) engine::Log::Info("强制更新");
    return value;
  });
}

engine::ValueRoutine<GateClient::Result> GateClient::IMaintainStatus() {
  return Query("maintain_status:" + GameConfig::ServerVersion, [](const Bytes& answer) -> std::int32_t {
    if (answer.empty()) return 0;
    const std::string text = Text(answer);
    std::int64_t value = 0;
    // Nine characters at most, a minus sign included, keep the value below one billion, so the
    // cast to 32 bits cannot overflow. "12" builds up as 1, then 1 * 10 + 2 = 12.
    bool digits = !text.empty() && text.size() <= 9;
    for (std::size_t i = 0; digits && i < text.size(); ++i) {
      const char c = text[i];
      // A minus sign is skipped only in front of something else; a lone "-" fails the digit test
      // below.
      if (c == '-' && i == 0 && text.size() > 1) continue;
      if (c < '0' || c > '9') digits = false;
      else value = value * 10 + (c - '0');
    }
    if (!digits) {
      engine::Log::Error("网关给的维护状态无法读取：" + text);
      return kUnreachable;
    }
    if (text[0] == '-') value = -value;
    const auto status = static_cast<std::int32_t>(value);
    if (status != 0) engine::Log::Info("维护中:" + std::to_string(status));
    else engine::Log::Info("版本运行中");
    return status;
  });
}

engine::ValueRoutine<GateClient::Result> GateClient::IMaintainInfo() {
  return Query("maintain_info:" + GameConfig::ServerVersion, [](const Bytes& answer) -> std::int32_t {
    if (answer.empty()) return 0;
    GameConfig::MaintainInfo = Text(answer);
    engine::Log::Info("维护信息:" + *GameConfig::MaintainInfo);
    return 1;
  });
}

}  // namespace XGame
