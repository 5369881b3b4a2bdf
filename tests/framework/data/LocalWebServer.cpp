/*
 * Registers one GET handler per page plus the hanging "/slow", and starts the server last, once
 * all routes are in place.
 */
#include "LocalWebServer.h"

namespace datatest {

LocalWebServer::LocalWebServer(std::map<std::string, std::string> pages) {
  for (auto& [path, text] : pages) {
    // The handler outlives the constructor's argument, so it captures its own copy.
    std::string body = text;
    _http.server().Get(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  }
  _http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
    _http.waitWhileRunning();
    res.set_content("{}", "application/json");
  });
  _http.start();
}

}  // namespace datatest
