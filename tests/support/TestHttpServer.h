#pragma once
// A local HTTP server on a free port of 127.0.0.1 for tests, answering from a thread of its
// own while it lives. Register handlers on server() before start(). A handler that must hang
// (a slow answer) waits in waitWhileRunning(), so stopping never waits for it long.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

class TestHttpServer {
public:
  TestHttpServer() {
    // One request per connection, so that stopping does not wait for idle keep-alive sockets.
    _server.set_keep_alive_max_count(1);
  }
  ~TestHttpServer() { stop(); }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  httplib::Server& server() { return _server; }

  // Binds a free port and serves; false when the server did not come up.
  bool start() {
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) return false;
    _thread = std::thread([this] { _server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return _server.is_running();
  }

  void stop() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _release.notify_all();
    _server.stop();
    if (_thread.joinable()) _thread.join();
  }

  // For handlers: blocks until the server stops, or at most `bound`.
  void waitWhileRunning(std::chrono::seconds bound = std::chrono::seconds(10)) {
    std::unique_lock lock(_mutex);
    _release.wait_for(lock, bound, [this] { return _stopping; });
  }

  int port() const { return _port; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
  }

private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _release;
  bool _stopping = false;
};

}  // namespace testsupport
