// The shooter core's cipher, protected values and preferences, and its transport:
// - enciphering and deciphering 5 MiB, each against memcpy of the same bytes in the same run
//   (counter memcpy_ratio: how many times slower than the copy);
// - an ExInt read against a plain int read; ExPrefs::GetInt against engine Prefs::GetInt;
// - 10,000 ExPrefs::SetInt calls, which must write no file;
// - 1 MiB frames through TCPClient to an in-process loopback echo against a raw blocking
//   socket echoing the same bytes through the same server;
// - the main client's drain step (one engine frame) that receives a 5 MiB TableA of 130
//   tables (deciphered, dispatched and merged into the waiting request's answer), with
//   memcpy of the same bytes plus protobuf ParseFromArray of the same message timed in the
//   same run: counters drain_ms, copy_parse_ms, ratio (drain over copy and parse) and
//   hitch_frames (drain over the 33 ms frame).

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/Routine.h"
#include "engine/prefs/Prefs.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/ExValues.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/net/TCPClient.h"
#include "shooter/messages/Packer.h"

namespace XGame {
// What the drain benchmark looks at: the event records waiting in the main client's transport.
struct TCPClientProbe {
  static std::size_t Records(const TCPClient& c) { return c.link_.Snapshot().size(); }
};
struct MainClientProbe {
  static std::size_t Records(const MainClient& c) { return c.client_ ? TCPClientProbe::Records(*c.client_) : 0; }
};
}  // namespace XGame

namespace {

using XGame::Bytes;
constexpr std::size_t kCipherBytes = 5u << 20;

// The same bytes on each run: i * 131 taken modulo 256, raised by one every 1,024 bytes. So b[1]
// is 131, b[2] is 262 - 256 = 6 and b[1024] is 1.
Bytes Data(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 131 + (i >> 10));
  return b;
}

// Seconds per memcpy of `n` bytes, measured here so that the ratio compares like with like.
double MemcpySeconds(std::size_t n) {
  const Bytes from = Data(n);
  Bytes to(n);
  constexpr int kRounds = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(to.data(), from.data(), n);
    // These two calls make the compiler treat the copied bytes as read; without them it could drop
    // the repeated copies.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// Takes the seconds of all iterations together, so it has to run after the loop. With 2 s over 100
// iterations and a copy of 0.0005 s, the ratio is 0.02 / 0.0005 = 40.
void Report(benchmark::State& state, std::size_t bytes, double seconds) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  const double per = seconds / static_cast<double>(state.iterations());
  state.counters["memcpy_ratio"] = per / MemcpySeconds(bytes);
}

void BM_Memcpy5MiB(benchmark::State& state) {
  const Bytes from = Data(kCipherBytes);
  Bytes to(kCipherBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kCipherBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCipherBytes));
}
BENCHMARK(BM_Memcpy5MiB)->Unit(benchmark::kMillisecond);

void BM_Encipher5MiB(benchmark::State& state) {
  const Bytes plain = Data(kCipherBytes);
  // A clock of its own, because Report needs the elapsed seconds as a number inside the benchmark.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(XGame::XXTEA::Encrypt(plain, XGame::ProgramKey::Get()));
  Report(state, kCipherBytes, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_Encipher5MiB)->Unit(benchmark::kMillisecond);

void BM_Decipher5MiB(benchmark::State& state) {
  // Enciphered once, before the clock starts. The rate and the ratio count the plain bytes, not
  // the length of the cipher text.
  const Bytes cipher = XGame::XXTEA::Encrypt(Data(kCipherBytes), XGame::ProgramKey::Get());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(XGame::XXTEA::Decrypt(cipher, XGame::ProgramKey::Get()));
  Report(state, kCipherBytes, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_Decipher5MiB)->Unit(benchmark::kMillisecond);

void BM_PlainIntRead(benchmark::State& state) {
  // volatile forces a real load on each pass; a plain constant would be folded away.
  volatile int value = 1500;
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<int>(value));
}
BENCHMARK(BM_PlainIntRead);

void BM_ExIntRead(benchmark::State& state) {
  const XGame::ExInt value = 1500;
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<int>(value));
}
BENCHMARK(BM_ExIntRead);

// Preferences in a fresh temporary folder, removed afterwards.
class TempPrefs {
 public:
  // The process id keeps parallel runs apart. The folder is emptied before Load, so that no
  // preferences from an earlier run are read, and a TempPrefs has to exist before the first SetInt
  // of a benchmark.
  TempPrefs() : dir_(std::filesystem::temp_directory_path() / ("bench-shooter-core-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Prefs::Load(dir_.string());
  }
  ~TempPrefs() { std::filesystem::remove_all(dir_); }
  bool FileWritten() const { return std::filesystem::exists(engine::Prefs::FilePath()); }

 private:
  std::filesystem::path dir_;
};

void BM_PrefsGetInt(benchmark::State& state) {
  TempPrefs prefs;
  engine::Prefs::SetInt("gold", 1500);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("gold"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_ExPrefsGetInt(benchmark::State& state) {
  TempPrefs prefs;
  XGame::ExPrefs::SetInt("gold", 1500);
  for (auto _ : state) benchmark::DoNotOptimize(XGame::ExPrefs::GetInt("gold"));
}
BENCHMARK(BM_ExPrefsGetInt);

void BM_ExPrefsSetInt10000(benchmark::State& state) {
  TempPrefs prefs;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) XGame::ExPrefs::SetInt("gold", i);
  }
  // Checked while prefs is alive, since its destructor deletes the folder and the file with it.
  if (prefs.FileWritten()) state.SkipWithError("SetInt wrote the preferences file");
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ExPrefsSetInt10000)->Unit(benchmark::kMillisecond);

// Echoes every byte back, one thread per connection.
class EchoServer {
 public:
  EchoServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 8);
    // The address asked for port 0, so the kernel picked a free one; getsockname reads it back.
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    // Started last, when the socket listens and port_ is set. It uses the members through this, so
    // the destructor has to join it.
    accept_ = std::thread([this] {
      for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Owns its copy of fd and touches no member, so it can run detached. It ends, and closes
        // fd, when recv reports the peer's close (0) or an error (-1).
        std::thread([fd] {
          std::vector<char> buf(1 << 16);
          for (;;) {
            const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            // send may take only part: of 65,536 bytes it may take 40,000, and the next round
            // sends the other 25,536.
            for (ssize_t done = 0; done < n;) {
              const ssize_t w = ::send(fd, buf.data() + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
              if (w <= 0) break;
              done += w;
            }
          }
          ::close(fd);
        }).detach();
      }
    });
  }
  ~EchoServer() {
    ::shutdown(listener_, SHUT_RDWR);  // wakes the accept
    // The listener is closed only after the join, so its descriptor cannot be reused while the
    // thread may still accept on it.
    accept_.join();
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread accept_;
};

EchoServer& Server() {
  static EchoServer server;
  return server;
}

void BM_TCPClientFrames1MiB(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  const Bytes plain = Data(1u << 20);
  XGame::TCPClient client;
  bool connected = false;
  std::size_t received = 0;
  client.OnResult = [&](bool ok) { connected = ok; };
  // received is a plain variable with no lock, so the callbacks have to run on this thread, inside
  // Update.
  client.OnMsgReceived = [&](const Bytes& b) { received += b.size(); };
  client.BeginConnect("127.0.0.1", Server().port());
  while (!connected) {
    client.Update();
    std::this_thread::yield();
  }
  for (auto _ : state) {
    // received keeps growing across iterations, so the goal moves along: 1,048,576 bytes for the
    // first frame, 2,097,152 for the second.
    const std::size_t want = received + plain.size();
    client.Send(plain);
    while (received < want) {
      client.Update();
      std::this_thread::yield();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
// Wall-clock time, because much of the work is done on other threads and the CPU time of this one
// would miss it.
BENCHMARK(BM_TCPClientFrames1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawEcho1MiB(benchmark::State& state) {
  // Built once outside the loop, so the echo below moves bytes and does no cipher work.
  const Bytes frame = XGame::FrameCodec::Build(Data(1u << 20), XGame::ProgramKey::Get());
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(Server().port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  Bytes back(frame.size());
  for (auto _ : state) {
    // Write and read side by side, as the client's two threads do.
    std::thread writer([&] {
      for (std::size_t done = 0; done < frame.size();) {
        const ssize_t w = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (w <= 0) return;
        done += static_cast<std::size_t>(w);
      }
    });
    // Reading has to go on during the writing: with full socket buffers the server would block in
    // send and stop receiving, and a writer on this thread would never get to the read.
    for (std::size_t got = 0; got < back.size();) {
      const ssize_t n = ::recv(fd, back.data() + got, back.size() - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // The writer uses frame and fd by reference, so it has to end before the next pass. Its start
    // and join are part of the measured time.
    writer.join();
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (1u << 20)));
}
BENCHMARK(BM_RawEcho1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// Waits for `r` and keeps its result readable.
engine::Routine Await(engine::ValueRoutine<bool>& r) { co_await r; }

// Each pass sends and waits for the echo with the timer paused, times one engine frame, then
// measures copy and parse with the timer paused again.
void BM_MainClientDrainTableA5MiB(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::test::ResetEngine();
  XGame::ProgramKey::Set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  Msg::TableA table;
  constexpr int kTables = 130;
  // 5,242,880 / 130 gives 40,329 bytes a table, 5,242,770 in all.
  const Bytes data = Data(kCipherBytes / kTables);
  for (int i = 0; i < kTables; ++i) {
    table.add_rlts(Msg::TableA::NeedUpdate);
    table.add_names("table_" + std::to_string(i));
    table.add_datas(std::string(data.begin(), data.end()));
  }
  const std::string body = table.SerializeAsString();

  auto* client = engine::GameObject::Create("MainClient")->AddComponent<XGame::MainClient>();
  engine::test::RunFrames(1, 0.0);
  XGame::GameConfig::MainHost = "127.0.0.1";
  XGame::GameConfig::MainPort = Server().port();
  auto connect = engine::StartRoutine(client->IConnect());
  while (!connect.IsFinished()) {
    engine::test::RunFrames(1, 0.0);
    std::this_thread::yield();
  }
  double drain = 0, copyParse = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The echo server sends the TableA back: the answer of the request waiting for it.
    Msg::TableA answer;
    auto request = client->IDoRequest(table, answer);
    auto waiting = engine::StartRoutine(Await(request));
    while (XGame::MainClientProbe::Records(*client) == 0) std::this_thread::yield();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    engine::test::RunFrames(1, 0.0);
    const auto drained = std::chrono::steady_clock::now();
    state.PauseTiming();
    // The result is read only once the request has finished. The count of 130 shows that the whole
    // table list came back within the single frame.
    if (!request.IsFinished() || !request.Result() || answer.datas_size() != kTables) {
      state.SkipWithError("the answer did not arrive in the drain step");
      break;
    }
    const auto copyStart = std::chrono::steady_clock::now();
    std::string copy(body.size(), '\0');
    std::memcpy(copy.data(), body.data(), body.size());
    Msg::TableA parsed;
    const bool ok = parsed.ParseFromArray(copy.data(), static_cast<int>(copy.size()));
    const auto copyEnd = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ok);
    drain += std::chrono::duration<double, std::milli>(drained - start).count();
    copyParse += std::chrono::duration<double, std::milli>(copyEnd - copyStart).count();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  // Guards the divisions. With 20 passes, a drain sum of 400 ms and a copy sum of 100 ms, drain_ms
  // is 20, copy_parse_ms 5, ratio 4 and hitch_frames 20 / 33.3 = 0.6.
  if (n > 0 && copyParse > 0) {
    state.counters["drain_ms"] = drain / n;
    state.counters["copy_parse_ms"] = copyParse / n;
    state.counters["ratio"] = drain / copyParse;
    state.counters["hitch_frames"] = drain / n / (1000.0 / 30.0);
  }
  engine::World::DestroyAll();
  XGame::ProgramKey::Reset();
}
// A fixed count, because the paused work does not count toward the library's minimum time and a
// count chosen by the library could make the run very long.
BENCHMARK(BM_MainClientDrainTableA5MiB)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
