#pragma once
// A small developer component: when created it logs the URL form encoding (encodeData) of a
// request with the build's fixed test room, user and open ids.
//
//   test::encodeData(JsonValue::parse(R"({"a%20b":"x y","n":null})"));   // "a%2Bb=x+y"
//
// Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class test : public engine::Component {
 public:
  void Awake() override;
  // The request body encoding of the HTTP queue: "%20" in a key or value becomes "+" before
  // encoding (so it leaves as "%2B"), a blank leaves as "+", null members are skipped; the
  // empty text for no data.
  static std::string encodeData(const JsonValue& data);
};

}  // namespace Tessaro::TrevikGame
