#pragma once
// The app objects by class name: "LuAudioMain" (the voice-room lobby) and "Ludo" (the match).
// The libraries that hold the apps add their makers at start-up; the facade's import and the
// bundle registry ask here.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "ludo/toolkit/IApp.h"

namespace Tessaro::TrevikGame {

class AppFactory {
 public:
  using Maker = std::function<IApp*()>;  // the app's single instance, made on first use

  static inline std::string m_className;

  // The single instance for "LuAudioMain" and "Ludo" when their maker is added; none for any
  // other name.
  static IApp* getInstance(std::string_view class_name);
  // Adds (or, with an empty maker, removes) the maker of "LuAudioMain" or "Ludo"; other names
  // are refused with std::invalid_argument.
  static void setMaker(std::string_view class_name, Maker maker);
};

}  // namespace Tessaro::TrevikGame
