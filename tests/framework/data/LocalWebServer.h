#pragma once
// A local HTTP server serving fixed texts; a path not listed answers 404 and "/slow" answers
// only when the server stops.
#include <map>
#include <string>

#include "support/TestHttpServer.h"

namespace datatest {

class LocalWebServer {
public:
  explicit LocalWebServer(std::map<std::string, std::string> pages);

  std::string url(const std::string& path) const { return _http.url(path); }

private:
  testsupport::TestHttpServer _http;
};

}  // namespace datatest
