#pragma once
// Build flags, version and server paths of the Ludo game. The flags hold their build values
// from the start and the module does not change them, except PLATFORM_ARGS (set by start-up on
// a desktop player so that several instances on one machine keep separate local keys).

#include <string>

namespace Tessaro::TrevikGame {

class cfg {
 public:
  static inline bool isPlatTrelk = true;          // inside the host app: host SDK, configuration, login
  static inline bool isCheckTrelkApkVer = false;  // check the host app version
  static inline bool isProtocolTest = false;      // bridge protocol test mode
  static constexpr const char* Version = "1.4.4";
  static inline bool SHOW_TEST = false;    // test controls of the match screen
  static inline bool SHOW_GRIDID = false;  // board cell numbers
  static inline std::string PLATFORM_ARGS;  // suffix of local-store keys
  static inline bool isLock = true;
  static inline bool isWx = false;
  static inline bool isLangOpen = true;  // pop-up texts given as numbers are language keys
  static constexpr int env = 0;
  // The fixed ids of the developer's test requests (test room creation, the form-encoding log).
  static constexpr const char* TEST_ROOMID = "880001";
  static constexpr const char* TEST_USERID = "10000001";
  static constexpr const char* TEST_OPENID = "trevik_test_openid";

  // Paths on the user server.
  static constexpr const char* userServer = "/user/sign/guest.json";
  static constexpr const char* userSeverWx = "/user/sign/verifyopenid.json";
  static constexpr const char* userWxInfo = "/user/sign/url2wxinfo.json?url=xxx";
  static constexpr const char* logSever = "/update/clienterrlog.json";
  static constexpr const char* signupSever = "/user/signup.json";
  static constexpr const char* smsServer = "/user/sms/get.json";
  static constexpr const char* bindServer = "/user/sign/bindphone.json";
  static constexpr const char* uServer = "/user/signin.json";
  static constexpr const char* modifySever = "/user/sign/modifypass.json";
  static constexpr const char* newModifyServer = "/user/sign/newpass.json";
  static constexpr const char* chargeServer = "/p/pay/infos";
  static constexpr const char* czlServer = "/user/pay/record";
  static constexpr const char* uploadImgUrl = "/gm/savefile/avatar";
  static constexpr const char* linkUrl = "/?playerid=";
  static constexpr const char* wxUrl = "";
  static constexpr const char* yimUrl = "";
  static constexpr const char* apkUrl = "";
};

}  // namespace Tessaro::TrevikGame
