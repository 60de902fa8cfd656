/*
 * Completes and checks page addresses, and turns presses of the HUD's page buttons into requests
 * to the host's SDK. A press builds its address where something has to be filled in, takes its
 * answer handler from `handler`, and `openUrl` checks the address before the request goes out. The
 * addresses are held by reference, so a press uses the value they have at that moment, and their
 * owner must outlive the buttons.
 */
#include "betting_b/common/PageAddress.h"

#include "betting_b/common/GameContext.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/QEGame.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Utf8.h"

namespace betting_b {

bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

std::string FillPageAddress(std::string url, const std::string& placeholder, const std::string& value) {
  // An empty placeholder matches at every position, so the loop below would never end.
  if (placeholder.empty()) return url;
  const std::string encoded = engine::text::PercentEncode(value);
  // The search resumes behind the inserted text, so a value that contains the placeholder is not
  // filled again. In "p?g={0}" with "horse" the match is at 4 and the next search starts at 9.
  for (std::size_t at = url.find(placeholder); at != std::string::npos; at = url.find(placeholder, at + encoded.size()))
    url.replace(at, placeholder.size(), encoded);
  return url;
}

AnswerHandler& HudPages::handler(AnswerHandler& slot, std::function<void(const DynValue&)> body) {
  // A filled slot keeps its first body and ignores later ones, so a body must not capture anything
  // that changes from press to press.
  if (!slot) {
    LifeToken alive = life_.token();
    slot = [alive, body = std::move(body)](const DynValue& answer) {
      if (alive.alive()) body(answer);
    };
  }
  return slot;
}

void HudPages::openUrl(const std::string& what, const std::optional<std::string>& url, const AnswerHandler& answer) {
  if (!url || !IsWebAddress(*url)) {
    context_.log("the " + what + " page is not a web address: not opened", engine::LogType::Warning);
    return;
  }
  DynValue params = DynValue::Object();
  params.Set("url", DynValue(*url));
  params.Set("type", DynValue(1));
  context_.sdk().request("openUrl", params, answer);
}

void HudPages::onShowRule() {
  const std::optional<std::string> url =
      urls_.rule ? std::optional<std::string>(FillPageAddress(*urls_.rule, "{0}", game_)) : std::nullopt;
  context_.log("rule url : " + url.value_or(""));
  openUrl("rule", url, handler(ruleAnswer_, [](const DynValue&) {}));
}

void HudPages::openWallet(std::int32_t type, std::function<void(const DynValue&)> onAnswer) {
  context_.log("enter function onShowRecharge");
  DynValue params = DynValue::Object();
  params.Set("type", DynValue(type));
  context_.sdk().request("openWallet", params, handler(walletAnswer_, std::move(onAnswer)));
}

void HudPages::onShowQuest() {
  context_.log("enter function onShowQuest");
  if (context_.qeGame().env == "dev") {
    engine::SceneManager::LoadSceneAsync("Exit");
    return;
  }
  openUrl("quest", urls_.task, handler(questAnswer_, [this](const DynValue&) { context_.loginService().sync(); }));
}

void HudPages::onClearScreen() {
  context_.sdk().request("clearScreen", DynValue::Object(),
                         handler(cleanAnswer_, [this](const DynValue&) { context_.log("clearScreen"); }));
}

void HudPages::onBtnRankClick() {
  // The "&" presumes that the address already has a query part. An unset locale gives an empty
  // "lang".
  const std::optional<std::string> url =
      urls_.ranking ? std::optional<std::string>(*urls_.ranking + "&lang=" +
                                                 engine::text::PercentEncode(context_.locale().locale().value_or("")))
                    : std::nullopt;
  openUrl("ranking", url, handler(rankAnswer_, [](const DynValue&) {}));
}

void HudPages::onBtnShopClick() {
  openUrl("shop", urls_.shop, handler(shopAnswer_, [this](const DynValue&) { context_.loginService().sync(); }));
}

}  // namespace betting_b
