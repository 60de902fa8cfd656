#pragma once
// What the running application asks of the platform it runs on. A web address is opened by
// the platform's opener where the host has given one (SetURLOpener, set by the host bridge at
// start-up); headless, without an opener, the address is kept in the list of opened
// addresses, which is what a test reads. Main thread only.
//
//   engine::Application::OpenURL("https://example.com/news");

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // The host's opener: true when it took the address.
  using URLOpener = std::function<bool(const std::string& url)>;

  // Opens the address with the platform's opener. Every address asked for is recorded, in
  // order. False for an empty address (logged) and when the host's opener refused it.
  static bool OpenURL(const std::string& url);
  // The host's opener from now on; an empty one leaves the addresses recorded only.
  static void SetURLOpener(URLOpener opener);
  static bool HasURLOpener();
  // The addresses asked for since the last Reset, in order.
  static const std::vector<std::string>& OpenedURLs();
  // Forgets the recorded addresses (the opener stays: it is the host's).
  static void Reset();
};

}  // namespace engine
