// WebSocket round trips and throughput on loopback: the engine's client (network thread,
// hand-over to the main thread) against a bare Beast client on the calling thread, both
// talking to the same in-process Beast echo server.
//
// Goals, as ratios of this run: a 32-byte round trip within 1.3x of raw Beast's, and bulk
// throughput (64 messages in flight) at least 0.9x of raw Beast's. Each is measured five
// times; the fastest of each counts (see bench/Ratios.h). Each also counts the heap allocations
// per round trip or per batch of messages (of the whole program, the echo server's included).

#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/HeapAllocations.h"
#include "bench/Ratios.h"
#include "engine/net/NetThread.h"
#include "engine/net/WebSocketClient.h"
#include "engine/routine/MainThread.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Echoes every message with its type; one thread per connection.
class EchoServer {
 public:
  EchoServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] {
      for (;;) {
        tcp::socket socket(io_);
        boost::system::error_code ec;
        acceptor_.accept(socket, ec);
        if (ec) return;
        socket.set_option(tcp::no_delay(true), ec);
        std::thread([s = std::move(socket)]() mutable { Serve(std::move(s)); }).detach();
      }
    });
  }
  ~EchoServer() {
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);  // wakes the blocking accept
    thread_.join();
  }
  std::uint16_t port() const { return port_; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  static void Serve(tcp::socket socket) {
    try {
      websocket::stream<tcp::socket> ws(std::move(socket));
      ws.set_option(websocket::stream_base::decorator([](websocket::response_type&) {}));
      ws.accept();
      ws.read_message_max(0);
      ws.auto_fragment(false);
      beast::flat_buffer buffer;
      for (;;) {
        ws.read(buffer);
        ws.binary(ws.got_binary());
        ws.write(buffer.data());
        buffer.consume(buffer.size());
      }
    } catch (...) {
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::uint16_t port_;
  std::thread thread_;
};

EchoServer& Server() {
  static EchoServer server;  // lives for the process; its accept thread never returns
  return server;
}

// The engine's client, connected once per benchmark run.
struct EngineClient {
  std::unique_ptr<engine::WebSocketClient> client;
  std::atomic<std::size_t> received{0};
  std::size_t receivedBytes = 0;

  EngineClient() {
    client = std::make_unique<engine::WebSocketClient>(Server().url());
    client->SetHandlers({.onMessage = [this](const engine::WebSocketClient::Message& m) {
      receivedBytes += m.data.size();
      ++received;
    }});
    client->Connect();
    while (!client->IsOpen()) Frame();
  }
  static void Frame() {
    engine::MainThread::WaitForWork(std::chrono::seconds(1));
    engine::MainThread::Drain();
  }
  void WaitFor(std::size_t count) {
    while (received < count) Frame();
  }
};

struct BeastClient {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;
  BeastClient() {
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), Server().port()});
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1:" + std::to_string(Server().port()), "/");
    ws.auto_fragment(false);
    ws.binary(true);
  }
};

// Heap allocations of the whole program (both ends, and the server) per iteration since `from`.
void CountAllocations(benchmark::State& state, long from) {
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(bench::HeapAllocations() - from),
                                                     benchmark::Counter::kAvgIterations);
}

void BM_RoundTrip_Engine(benchmark::State& state) {
  EngineClient c;
  std::string message(static_cast<std::size_t>(state.range(0)), 'r');
  std::vector<std::uint8_t> bytes(message.begin(), message.end());
  std::size_t sent = 0;
  const long allocations = bench::HeapAllocations();
  for (auto _ : state) {
    c.client->SendBinary(bytes);
    c.WaitFor(++sent);
  }
  CountAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

void BM_RoundTrip_Beast(benchmark::State& state) {
  BeastClient c;
  std::string message(static_cast<std::size_t>(state.range(0)), 'r');
  const long allocations = bench::HeapAllocations();
  for (auto _ : state) {
    c.ws.write(asio::buffer(message));
    c.ws.read(c.buffer);
    c.buffer.consume(c.buffer.size());
  }
  CountAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

constexpr int kBatch = 64;

void BM_Throughput_Engine(benchmark::State& state) {
  EngineClient c;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 't');
  std::size_t sent = 0;
  const long allocations = bench::HeapAllocations();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) c.client->SendBinary(bytes);
    sent += kBatch;
    c.WaitFor(sent);
  }
  CountAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch * state.range(0) * 2);
}

// The same pipelining with Beast's asynchronous operations: writes and reads run at once.
void BM_Throughput_Beast(benchmark::State& state) {
  BeastClient c;
  std::string message(static_cast<std::size_t>(state.range(0)), 't');
  const long allocations = bench::HeapAllocations();
  for (auto _ : state) {
    int written = 0, read = 0;
    std::function<void()> writeNext = [&] {
      c.ws.async_write(asio::buffer(message), [&](boost::system::error_code ec, std::size_t) {
        if (!ec && ++written < kBatch) writeNext();
      });
    };
    std::function<void()> readNext = [&] {
      c.ws.async_read(c.buffer, [&](boost::system::error_code ec, std::size_t) {
        c.buffer.consume(c.buffer.size());
        if (!ec && ++read < kBatch) readNext();
      });
    };
    writeNext();
    readNext();
    c.io.restart();
    c.io.run();
  }
  CountAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch * state.range(0) * 2);
}

BENCHMARK(BM_RoundTrip_Engine)->Arg(32)->Arg(16 * 1024)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_RoundTrip_Beast)->Arg(32)->Arg(16 * 1024)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Throughput_Engine)->Arg(1024)->Arg(64 * 1024)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Throughput_Beast)->Arg(1024)->Arg(64 * 1024)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("32-byte round trip: engine / raw Beast",
                     r.Ratio("BM_RoundTrip_Engine/32", "BM_RoundTrip_Beast/32"), 1.3),
        bench::AtLeast("throughput of 1 KB messages: engine / raw Beast",
                       r.Ratio("BM_Throughput_Beast/1024", "BM_Throughput_Engine/1024"), 0.9),
        bench::AtLeast("throughput of 64 KB messages: engine / raw Beast",
                       r.Ratio("BM_Throughput_Beast/65536", "BM_Throughput_Engine/65536"), 0.9),
    };
  });
}
