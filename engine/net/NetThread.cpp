#include "engine/net/NetThread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/RuntimeHooks.h"
#include "engine/net/NetCore.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/ProcessWide.h"
#include "engine/routine/Unhandled.h"

namespace engine {
namespace net_detail {
namespace {

namespace asio = boost::asio;

// One run of the network thread, from its first use to the next stop.
struct Generation {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::promise<void> finished;
  std::thread thread;
};

// How long a stop lets aborted operations finish before it stops the context outright.
constexpr auto kStopGrace = std::chrono::seconds(5);

struct State {
  std::mutex mutex;
  std::unique_ptr<Generation> generation;
  bool stopping = false;
  std::vector<std::weak_ptr<Link>> links;
  NetSettings settings;
};

// A process that ends without quitting still joins the thread. The state itself, which the
// network thread and any other reach, is never destroyed: the thread's last handlers find it
// whole while they run out.
struct NetStopAtExit {
  ~NetStopAtExit();
};

State& state() {
  static NetStopAtExit stop;  // made before the state's first use, so it goes after its end mark
  return ProcessWide<State>::Instance();
}

thread_local bool t_networkThread = false;
thread_local asio::io_context* t_context = nullptr;
// Main-thread events raised on the network thread while it works through what is ready; they
// go over in one hand-over when it runs out, so that a burst of messages wakes the main
// thread once.
thread_local std::vector<std::function<void()>>* t_outbox = nullptr;

void FlushOutbox(bool wake = true) {
  if (!t_outbox || t_outbox->empty()) return;
  MainThread::PostAll(*t_outbox, wake);
}

// Runs the context until it runs out of work (a stop). Events wait for the end of what is
// ready, or for this many handlers, whichever comes first.
constexpr int kMostHandlersPerHandOver = 64;
// After its last handler the thread keeps looking for work this long before it sleeps: the
// answer to a message just sent, or the next message of the caller, then costs no wake-up of
// a sleeping thread (which takes longer than a loopback round trip).
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(50);

void RunUntilStopped(asio::io_context& io) {
  using Clock = std::chrono::steady_clock;
  int ran = 0;
  auto lastWork = Clock::now();
  for (;;) {
    if (io.poll_one() > 0) {
      // In the middle of a burst: the events go over, but a sleeping main thread is left for
      // the hand-over at the end of the burst to wake (a wake-up costs this thread more than
      // the handlers of several messages).
      if (++ran % kMostHandlersPerHandOver == 0) FlushOutbox(false);
      lastWork = Clock::now();
      continue;
    }
    FlushOutbox();
    if (io.stopped()) return;
    // Each pass that found nothing looked at the sockets and the queue once.
    if (Clock::now() - lastWork < kSpinBeforeSleep) continue;
    if (io.run_one() == 0) return;  // sleeps until the next handler
    ran = 1;
    lastWork = Clock::now();
  }
}

void RunGeneration(Generation* generation) {
  MarkNetworkThread();
  t_context = &generation->io;
  std::vector<std::function<void()>> outbox;
  t_outbox = &outbox;
  for (;;) {
    try {
      RunUntilStopped(generation->io);
      break;
    } catch (...) {
      FlushOutbox();
      ReportUnhandled(std::current_exception(), "network thread");
    }
  }
  FlushOutbox();
  t_outbox = nullptr;
  generation->finished.set_value();
}

// Starts the thread when needed. Caller holds the mutex. Null while stopping.
Generation* Running(State& s, bool start) {
  if (s.stopping) return nullptr;
  if (!s.generation && start) {
    s.generation = std::make_unique<Generation>();
    Generation* g = s.generation.get();
    g->thread = std::thread([g] { RunGeneration(g); });
  }
  return s.generation.get();
}

// Ends the links of the running generation and joins its thread.
void StopGeneration(State& s) {
  std::unique_ptr<Generation> generation;
  std::vector<std::shared_ptr<Link>> links;
  {
    std::lock_guard lock(s.mutex);
    if (s.stopping) return;
    s.stopping = true;
    for (auto& weak : s.links) {
      if (auto link = weak.lock()) links.push_back(std::move(link));
    }
    s.links.clear();
    generation = std::move(s.generation);
  }
  if (generation) {
    asio::post(generation->io, [links] {
      for (auto& link : links) link->Abort();
    });
    generation->work.reset();
    auto finished = generation->finished.get_future();
    if (finished.wait_for(kStopGrace) != std::future_status::ready) generation->io.stop();
    generation->thread.join();
  }
  // The thread is gone: no handler runs any more, so the I/O objects can go before their
  // context does.
  for (auto& link : links) link->ReleaseIo();
  links.clear();
  generation.reset();

  std::lock_guard lock(s.mutex);
  s.stopping = false;
}

NetStopAtExit::~NetStopAtExit() { StopGeneration(state()); }

}  // namespace

void MarkNetworkThread() { t_networkThread = true; }

bool Start(const std::shared_ptr<Link>& link, std::function<void()> job) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  Generation* g = Running(s, true);
  if (!g) return false;
  // Registered under the same lock as the post, so a stop either refuses the job or
  // finds the link.
  std::erase_if(s.links, [](const std::weak_ptr<Link>& l) { return l.expired(); });
  s.links.push_back(link);
  asio::post(g->io, std::move(job));
  return true;
}

bool WithRunningContext(const std::function<void(asio::io_context&)>& use) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  Generation* g = Running(s, false);
  if (!g) return false;
  use(g->io);
  return true;
}

asio::io_context& Context() { return *t_context; }

void Deliver(Delivery delivery, std::function<void()> event) {
  if (delivery == Delivery::MainThread) {
    if (t_outbox) {
      t_outbox->push_back(std::move(event));
    } else {
      MainThread::Post(std::move(event));
    }
  } else {
    Guarded(event, "network event handler");
  }
}

void Guarded(const std::function<void()>& call, const char* where) {
  try {
    call();
  } catch (...) {
    ReportUnhandled(std::current_exception(), where);
  }
}

}  // namespace net_detail

void NetThread::SetSettings(NetSettings settings) {
  auto& s = net_detail::state();
  std::lock_guard lock(s.mutex);
  s.settings = std::move(settings);
}

NetSettings NetThread::Settings() {
  auto& s = net_detail::state();
  std::lock_guard lock(s.mutex);
  return s.settings;
}

bool NetThread::IsRunning() {
  if (net_detail::HttpRunning()) return true;
  auto& s = net_detail::state();
  std::lock_guard lock(s.mutex);
  return s.generation != nullptr;
}

bool NetThread::IsNetworkThread() { return net_detail::t_networkThread; }

void NetThread::Stop() {
  net_detail::StopHttp();
  net_detail::StopGeneration(net_detail::state());
}

}  // namespace engine

TREVIK_ON_QUIT(StopNetworkThreads, 1000) { engine::NetThread::Stop(); }
