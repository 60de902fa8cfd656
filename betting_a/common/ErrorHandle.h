#pragma once
// The error hook of the API client: what the player sees when a game-server request fails.
// A network failure offers a new login (confirm raises RE_LOGIN), system and server-stop
// errors show a dialog, other codes with a text show a floating tip. The poll is never
// reported; a request marked ignoreError reports only 501, 507 and 508. At most one answer
// per frame is reported (one frame after it arrived), and only an answer with a non-zero code
// takes that slot; at most one dialog is open at a time (tips are not limited).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "betting_a/common/Api.h"

namespace qel::betting_a {

class Game;
class Notification;

struct Errors {
  static constexpr int32_t TIMEOUT = -1;
  static constexpr int32_t EMPTY_RESPONSE = -10;
  static constexpr int32_t INTERNAL_SERVER_ERROR = 501;
  static constexpr int32_t INVALID_REQUEST_PARAMS = 2;
  static constexpr int32_t NOT_IMPLEMENTED = 3;
  static constexpr int32_t INVALID_INNER_API = 4;
  static constexpr int32_t CMS_CONFIG_ERROR = 5;
  static constexpr int32_t TOKEN_ERROR = 10;
  static constexpr int32_t LU_BAG_FULL = 11;
  static constexpr int32_t STOP_SERVER = 507;
  static constexpr int32_t VERSION_ERROR = 508;
  static constexpr int32_t USER_LOCKED = 1001;
  static constexpr int32_t USER_NOT_EXIST = 1002;
  static constexpr int32_t FARM_NOT_EXIST = 2003;
};

class useErrorHandle : public APIHook, public std::enable_shared_from_this<useErrorHandle> {
 public:
  explicit useErrorHandle(Game& game) : game_(game) {}

  void beforeHandle(const APIQueueInstance& request, int32_t code, const std::optional<ServerData>& envelope) override;

  // Shows what the code calls for.
  void errorBuiness(int32_t code, const std::string& value);
  // The text of the code ("error_code_" + code with {1} filled), or the code's digits.
  std::string errorCodeToString(int32_t code, const std::string& value);
  void showNotification(const std::string& title, const std::string& content, bool isCancel,
                        const std::string& confirmLabel, std::function<void()> confirm);

  std::shared_ptr<Notification> popup;
  bool cancel = false;

 private:
  Game& game_;
};

}  // namespace qel::betting_a
