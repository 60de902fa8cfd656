/*
 * Carries a game's request to the host and the host's text answer back to a handler. SdkManager
 * passes the request to the implementation, which turns the arguments into JSON text and wraps the
 * handler with a log line. The wrapper stores that handler under a fresh callback name and sends.
 * Answers return through one bridge event and are matched by name, so the name is the sole link
 * between a request and its answer.
 */
#include "betting_b/common/HostBridge.h"

#include <exception>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameUtil.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b {

std::optional<std::string> JSON::stringify(const DynValue& value) {
  if (value.IsNull()) return std::nullopt;
  return value.Write();
}

// Line breaks and tabs go first, so blanks on both sides of one join into a single run. The second
// pass drops whole groups of four: six blanks leave two, three stay.
std::optional<std::string> JSON::formatLine(const DynValue& value) {
  std::optional<std::string> text = stringify(value);
  if (!text) return text;
  std::string line;
  line.reserve(text->size());
  for (char c : *text)
    if (c != '\n' && c != '\t' && c != '\r') line += c;
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    if (line.compare(i, 4, "    ") == 0) {
      i += 4;
    } else {
      out += line[i++];
    }
  }
  return out;
}

void GameCenterWrapper::NativeProtocol(const std::string& method, const std::string& parameters,
                                       AnswerHandler handler) {
  if (!init) {
    // Once per process, never removed: the context outlives every scene.
    subscription_ = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
        [this](const std::string& name, const std::string& text) { OnNativeCallback(name, text); });
    init = true;
  }
  ++nCallbackID;
  const std::string number = std::to_string(nCallbackID);
  const std::string name = context_.profile().methodCallbackNames ? method + "_Callback_" + number : "Callback_" + number;
  // Stored before the send, so an answer raised during the send already finds its handler.
  callbackDic[name] = std::move(handler);
  Norbrix::GameCenterBridge::NativeProtocol(method, name, parameters, "Bridge");
}

void GameCenterWrapper::OnNativeCallback(const std::string& name, const std::string& parameters) {
  context_.log("GameCenterWrapper NativeProtocolCallbackEvent method:" + name);
  // Subscribers hear every answer, also one whose name has no stored handler. The lookup comes
  // afterwards, so it sees what they changed in the table.
  NativeProtocolCallbackEvent.Raise(name, parameters);
  auto found = callbackDic.find(name);
  if (found == callbackDic.end()) return;
  context_.log("NativeProtocolCallbackEvent has callback");
  // A copy, since the handler may clear the table while it runs, or the table may be cleared
  // before the timer fires.
  AnswerHandler handler = found->second;
  if (context_.profile().hostAnswersAtOnce) {
    Deliver(name, parameters, handler);
    return;
  }
  TimerComponent::SetTimeout(
      context_.timer(), [this, name, parameters, handler](double) { Deliver(name, parameters, handler); }, 1);
}

void GameCenterWrapper::Deliver(const std::string& name, const std::string& parameters,
                                const AnswerHandler& handler) const {
  DynValue answer;
  if (parameters.empty()) {
    answer = DynValue::Object();
  } else {
    try {
      answer = DynValue::Parse(parameters);
    } catch (const std::exception&) {
      context_.log("GameCenterWrapper answer of " + name + " is not JSON; dropped", engine::LogType::Error);
      return;
    }
  }
  if (!handler) return;
  // A standard exception stops here instead of passing into the timer or the bridge's event.
  try {
    handler(answer);
  } catch (const std::exception& e) {
    context_.log("GameCenterWrapper handler of " + name + " failed: " + e.what(), engine::LogType::Error);
  }
}

void Sdk_Trelk::init_sdk(const DynValue&) {}

void Sdk_Trelk::request(const std::string& method, const DynValue& args, AnswerHandler handler) {
  if (!args.IsNull()) context_.logger().debug(DynValue("Sdk_Trelk " + method + " args:" + *JSON::formatLine(args)));
  std::string parameters;
  // An empty object or array is sent as empty text, though the log line above shows it as JSON.
  // The dereference relies on stringify giving none for null only, which the first test rules out.
  if (!args.IsNull() && !((args.IsObject() || args.IsArray()) && args.Size() == 0)) parameters = *JSON::stringify(args);
  context_.gameCenter().NativeProtocol(
      method, parameters, [this, method, handler = std::move(handler)](const DynValue& answer) {
        context_.logger().info(DynValue("Sdk_Trelk " + method + " answered"));
        if (handler) handler(answer);
      });
}

void Sdk_Trelk::hideLoading(const std::string& pos) {
  DynValue args = DynValue::Object();
  args.Set("pos", DynValue(pos));
  request("dismissLoading", args, [this](const DynValue&) { context_.log("hideLoading over!!!"); });
}

void SdkManager::request(const std::string& method, const DynValue& params, AnswerHandler handler) {
  sdk().request(method, params, std::move(handler));
}

Sdk_Base& SdkManager::sdk() {
  if (!sdk_instance) sdk_instance = std::make_unique<Sdk_Trelk>(context_);
  return *sdk_instance;
}

}  // namespace betting_b
