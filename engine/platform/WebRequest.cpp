/*
 * Runs HTTP GET transfers through one curl multi handle, advanced by poll() on the calling thread.
 * get() either puts a request in the running list with its own easy handle, or in the rejected
 * list with an error, so a refusal is also reported by a later poll. When a transfer ends, poll()
 * copies its result, detaches it from curl and then completes the request; abort() takes the same
 * detach and complete path at once. The running list shares ownership, so a request outlives its
 * transfer even if the caller lets go of it.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

// What curl needs for one request. Curl keeps raw pointers to this object, its error buffer and
// the header list, so it stays at one heap address until the easy handle is gone.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  WebRequest* request = nullptr;
  size_t maxBytes = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // Runs inside curl_multi_perform, on the thread that polls.
  static size_t receive(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (!transfer->request->appendBody(data, n, transfer->maxBytes)) {
      // Curl will report only a write error for the short count, so this flag lets poll() tell an
      // oversized body from other failures.
      transfer->tooLarge = true;
      return 0;  // makes curl stop the transfer
    }
    return n;
  }
};

struct WebRequests::State {
  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<WebRequest>> running;  // transfers in the multi handle
  // Requests refused before starting, with their error; they finish on the next poll.
  std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> rejected;
};

namespace {

constexpr const char* webProtocols = "http,https";
constexpr long maxRedirects = 5;

bool hasWebScheme(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// --- WebRequest

WebRequest::WebRequest(std::string url) : _url(std::move(url)) {}

// Defined here because destroying the unique_ptr needs the complete Transfer type, which the
// header only declares.
WebRequest::~WebRequest() = default;

bool WebRequest::appendBody(const char* data, size_t size, size_t maxBytes) {
  // Compares with the room left, so nothing can overflow or go below zero. With a limit of 10 and
  // 8 bytes held, a chunk of 2 fits and a chunk of 3 is refused whole.
  if (size > maxBytes - std::min(maxBytes, _body.size())) return false;
  _body.insert(_body.end(), data, data + size);
  return true;
}

void WebRequest::complete(int status, std::string error, bool timedOut) {
  if (isDone()) return;
  _status = status;
  _error = std::move(error);
  _timedOut = timedOut;
  // Comes last, so the outcome is already in place when the request becomes done.
  finish();
}

void WebRequest::abort() {
  if (isDone()) return;
  // A rejected request has no owner and skips this; poll() later finds it done and its complete()
  // call does nothing.
  if (_owner) _owner->detach(*this);
  _body.clear();
  complete(0, "aborted", false);
}

// --- WebRequests

WebRequests& WebRequests::shared() {
  static WebRequests instance;
  return instance;
}

WebRequests::WebRequests() : _state(std::make_unique<State>()) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::error("WebRequests: curl_global_init failed");
  _state->multi = curl_multi_init();
  if (!_state->multi) Log::error("WebRequests: curl_multi_init failed; every request will fail");
}

// Order matters: abortAll() removes and frees the easy handles, then the multi handle can go, and
// curl's global state last.
WebRequests::~WebRequests() {
  abortAll();
  if (_state->multi) curl_multi_cleanup(_state->multi);
  curl_global_cleanup();
}

// Never returns null. On an early reject the local transfer is destroyed and frees whatever handle
// and headers it had so far.
std::shared_ptr<WebRequest> WebRequests::get(const std::string& url, const WebRequestOptions& options) {
  std::shared_ptr<WebRequest> request(new WebRequest(url));
  auto reject = [&](std::string error) {
    _state->rejected.emplace_back(request, std::move(error));
    return request;
  };
  if (!hasWebScheme(url)) return reject("unsupported address");
  if (!_state->multi) return reject("web requests are not available");

  auto transfer = std::make_unique<WebRequest::Transfer>();
  transfer->request = request.get();
  transfer->maxBytes = options.maxBytes;
  for (auto& [name, value] : options.headers) {
    // A line break would let a value smuggle in extra headers.
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value)) return reject(cat("bad request header \"", name, "\""));
    curl_slist* list = curl_slist_append(transfer->headers, cat(name, ": ", value).c_str());
    // A failed append leaves the old list intact and still owned by the transfer, so it is
    // replaced only on success.
    if (!list) return reject("out of memory");
    transfer->headers = list;
  }
  CURL* easy = transfer->easy = curl_easy_init();
  if (!easy) return reject("curl_easy_init failed");

  bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, webProtocols) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, webProtocols) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tumblewisp") == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes)) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::Transfer::receive) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers) == CURLE_OK;
  // Curl reads 0 as no time limit, so a tiny positive timeout is raised to 1 ms: 0.0004 s would
  // otherwise truncate to 0.
  if (ok && options.timeoutSeconds > 0)
    ok = curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, long(options.timeoutSeconds * 1000.0))) == CURLE_OK;
  if (!ok) return reject("curl refused the request options");
  if (curl_multi_add_handle(_state->multi, easy) != CURLM_OK) return reject("curl_multi_add_handle failed");

  // The request takes ownership only once curl has accepted the handle, so a request with a
  // transfer is one that detach() can remove from the multi handle.
  request->_transfer = std::move(transfer);
  request->_owner = this;
  _state->running.push_back(request);
  return request;
}

void WebRequests::detach(WebRequest& request) {
  if (request._transfer) {
    // The handle must leave the multi handle before the reset below cleans it up.
    curl_multi_remove_handle(_state->multi, request._transfer->easy);
    request._transfer.reset();
  }
  request._owner = nullptr;
  // May drop the last reference: callers keep their own.
  std::erase_if(_state->running, [&](const auto& r) { return r.get() == &request; });
}

void WebRequests::poll() {
  // Taken out of the state first, so a request refused while these complete goes into the fresh
  // list and waits for the next poll.
  auto rejected = std::move(_state->rejected);
  _state->rejected.clear();
  for (auto& [request, error] : rejected) request->complete(0, std::move(error), false);
  // Also covers a missing multi handle, since get() starts nothing without one.
  if (_state->running.empty()) return;

  int active = 0;
  curl_multi_perform(_state->multi, &active);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(_state->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message dies with the handle; take what is needed first.
    CURL* easy = message->easy_handle;
    CURLcode result = message->data.result;
    WebRequest* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    // The raw pointer is only compared until a running request matches it.
    auto it = std::find_if(_state->running.begin(), _state->running.end(),
                           [&](const auto& r) { return r.get() == raw; });
    if (it == _state->running.end()) continue;
    // Keeps the request alive after detach() removes it from the list.
    std::shared_ptr<WebRequest> request = *it;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // Two ways to hit the limit: receive() refused a chunk, or curl itself stopped on the size
    // limit set in get().
    bool tooLarge = request->_transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED;
    // Copied now because detach() frees the buffer; the general text for the code stands in when
    // curl wrote no details.
    std::string detail = request->_transfer->errorBuffer;
    if (detail.empty()) detail = curl_easy_strerror(result);
    detach(*request);

    if (tooLarge) {
      request->_body.clear();
      request->complete(int(code), "response too large", false);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      request->_body.clear();
      request->complete(int(code), cat("timed out: ", detail), true);
    } else if (result != CURLE_OK) {
      request->_body.clear();
      // The body is dropped for transport failures, as it may be partial, but kept for an HTTP
      // error below, whose page is complete.
      request->complete(int(code), detail, false);
    } else if (code < 200 || code > 299) {
      request->complete(int(code), cat("HTTP ", code), false);
    } else {
      request->complete(int(code), {}, false);
    }
  }

  for (auto& request : _state->running) {
    curl_off_t length = -1;
    // The length is not positive when the server announced none, and progress is then left alone.
    // Otherwise 300 of 1200 bytes gives 0.25, and the cap keeps an unfinished transfer at 0.99 or
    // less.
    if (curl_easy_getinfo(request->_transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0)
      request->setProgress(std::min(0.99f, float(request->_body.size()) / float(length)));
  }
}

int WebRequests::pendingCount() const {
  int n = int(_state->running.size());
  // A rejected request aborted before the next poll is still listed but already done, so it is not
  // counted.
  for (auto& [request, error] : _state->rejected) n += !request->isDone();
  return n;
}

void WebRequests::abortAll() {
  // Works on a copy because each abort() erases its request from the running list.
  auto running = _state->running;
  for (auto& request : running) request->abort();
  auto rejected = std::move(_state->rejected);
  _state->rejected.clear();
  for (auto& [request, error] : rejected) request->abort();
}

}  // namespace engine
