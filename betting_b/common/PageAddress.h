#pragma once
// The family's rule for page addresses handed to the host: only http and https URLs are
// opened, and a value put into an address is percent-encoded. `HudPages` are the page buttons
// of the greedy wheel's and the horse race's HUD.
//
//   FillPageAddress("https://pages.example/rank?lang={code}", "{code}", "en-US");
//   HudPages pages(context, "horse", {data.taskUrl, data.ruleUrl, data.rankingUrl, data.exchangeShopUrl});
//   pages.onShowRule();

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/HostBridge.h"

namespace betting_b {

class GameContext;

// Whether the address is an http or https URL.
bool IsWebAddress(const std::string& url);
// The address with every `placeholder` replaced by the percent-encoded `value`.
std::string FillPageAddress(std::string url, const std::string& placeholder, const std::string& value);

// The HUD's page buttons: the rule (its "{0}" filled with the game's name), quest, ranking
// (with "&lang=" and the locale) and shop pages opened in the host ("openUrl" {"url", "type": 1}),
// the host's clear-screen and its wallet. An address that is no web address is not opened (logged). The
// answers of the quest and shop pages sync the profile; in the "dev" environment the quest
// button loads the scene "Exit". Each answer handler is made once per button and reused, and
// none runs once the buttons have gone. Main thread only.
class HudPages {
 public:
  // The round data's page addresses, which the login reply sets.
  struct Addresses {
    const std::optional<std::string>& task;
    const std::optional<std::string>& rule;
    const std::optional<std::string>& ranking;
    const std::optional<std::string>& shop;
  };

  HudPages(GameContext& context, std::string gameName, Addresses addresses)
      : context_(context), game_(std::move(gameName)), urls_(addresses) {}

  void onShowRule();
  void onShowQuest();
  void onClearScreen();
  void onBtnRankClick();
  void onBtnShopClick();
  // The host's wallet ("openWallet" {"type"}); its answers go to `onAnswer`, the body given
  // on the first call.
  void openWallet(std::int32_t type, std::function<void(const DynValue&)> onAnswer);
  // The handler kept in `slot`, made from `body` on its first use.
  AnswerHandler& handler(AnswerHandler& slot, std::function<void(const DynValue&)> body);

 private:
  void openUrl(const std::string& what, const std::optional<std::string>& url, const AnswerHandler& answer);

  GameContext& context_;
  std::string game_;
  Addresses urls_;
  AnswerHandler ruleAnswer_, questAnswer_, cleanAnswer_, rankAnswer_, shopAnswer_, walletAnswer_;
  Lifetime life_;
};

}  // namespace betting_b
