#pragma once
// HTTP(S) GET requests driven from the frame loop: WebRequests::poll() advances every transfer
// without blocking and without threads of our own; routines poll WebRequest::isDone().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"

namespace engine {

class WebRequests;

struct WebRequestOptions {
  double timeoutSeconds = 30;                                // whole request, connecting included; 0 or less: none
  size_t maxBytes = 16u << 20;                               // longest body accepted
  std::vector<std::pair<std::string, std::string>> headers;  // extra request headers (name, value)
};

class WebRequest : public AsyncOperation {
public:
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return _url; }
  // HTTP status of the answer; 0 when none came.
  int status() const { return _status; }
  // The body (also of an error answer such as a 404 page).
  std::string text() const { return std::string(_body.begin(), _body.end()); }
  const std::vector<uint8_t>& bytes() const { return _body; }
  // Empty on success; otherwise what failed ("HTTP 404", "timed out ...", "aborted", ...).
  const std::string& error() const { return _error; }
  bool timedOut() const { return _timedOut; }
  // Stops the transfer and finishes at once with the error "aborted"; nothing when done.
  void abort();

private:
  friend class WebRequests;
  struct Transfer;

  explicit WebRequest(std::string url);
  // Records the outcome and finishes; later calls are ignored, so it answers once.
  void complete(int status, std::string error, bool timedOut);
  // Adds received bytes; false when they would pass the size limit.
  bool appendBody(const char* data, size_t size, size_t maxBytes);

  std::string _url;
  int _status = 0;
  std::vector<uint8_t> _body;
  std::string _error;
  bool _timedOut = false;
  WebRequests* _owner = nullptr;  // while the transfer is running
  std::unique_ptr<Transfer> _transfer;
};

// Added to the engine as a module, it polls once per frame, before the frame's code runs.
class WebRequests final : public EngineModule {
public:
  // The process-wide instance the main loop polls.
  static WebRequests& shared();

  WebRequests();
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Starts a GET. Only http:// and https:// are allowed; another address finishes on the next
  // poll with the error "unsupported address".
  std::shared_ptr<WebRequest> get(const std::string& url, const WebRequestOptions& options = {});
  // Advances all transfers and finishes the ones that ended; call once per frame.
  void poll();
  void beginFrame() override { poll(); }
  // Requests started and not finished yet.
  int pendingCount() const;
  void abortAll();

private:
  friend class WebRequest;
  struct State;

  void detach(WebRequest& request);

  std::unique_ptr<State> _state;
};

}  // namespace engine
