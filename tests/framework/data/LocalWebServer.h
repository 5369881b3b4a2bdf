#pragma once
// A local HTTP server on a free port, run in a thread while the object lives. Pages are fixed
// texts; "/slow" answers only when the server stops.
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace datatest {

class LocalWebServer {
public:
  // Pages by path; a path not listed answers 404.
  explicit LocalWebServer(std::map<std::string, std::string> pages);
  ~LocalWebServer();
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  std::string url(const std::string& path) const;

private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _release;
  bool _stopping = false;
};

}  // namespace datatest
