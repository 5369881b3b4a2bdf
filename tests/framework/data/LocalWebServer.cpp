#include "LocalWebServer.h"

#include <chrono>

#include "engine/core/Text.h"

namespace datatest {

using namespace std::chrono_literals;

LocalWebServer::LocalWebServer(std::map<std::string, std::string> pages) {
  for (auto& [path, text] : pages) {
    std::string body = text;
    _server.Get(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  }
  _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(_mutex);
    _release.wait_for(lock, 10s, [this] { return _stopping; });
    res.set_content("{}", "application/json");
  });
  // One request per connection, so that stopping does not wait for idle keep-alive sockets.
  _server.set_keep_alive_max_count(1);
  _port = _server.bind_to_any_port("127.0.0.1");
  _thread = std::thread([this] { _server.listen_after_bind(); });
  for (int i = 0; i < 5000 && !_server.is_running(); ++i) std::this_thread::sleep_for(1ms);
}

LocalWebServer::~LocalWebServer() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _release.notify_all();
  _server.stop();
  if (_thread.joinable()) _thread.join();
}

std::string LocalWebServer::url(const std::string& path) const { return engine::cat("http://127.0.0.1:", _port, path); }

}  // namespace datatest
