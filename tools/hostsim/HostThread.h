#pragma once
// The host app's own thread: the simulator makes every host-to-module call (bridge
// listeners, callbacks, string messages) from here, as the host app does from its UI thread,
// never from the module's main thread.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace hostsim {

class HostThread {
 public:
  HostThread();
  ~HostThread();
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Runs `work` on the host thread and returns once it has run (rethrowing what it threw).
  void Run(const std::function<void()>& work);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable cv_;
  const std::function<void()>* work_ = nullptr;
  bool done_ = false;
  bool quit_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace hostsim
