#pragma once
// The user record of the game server, shared by the frame's state, hooks and events.

#include <cstdint>
#include <string>

namespace qel::betting_a {

struct UserInfo {
  std::string uid;
  std::string country;
  std::string username;
  std::string avatar;
  int64_t silverCoin = 0;
  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("country", country);
    v("username", username);
    v("avatar", avatar);
    v("silverCoin", silverCoin);
  }
};

}  // namespace qel::betting_a
