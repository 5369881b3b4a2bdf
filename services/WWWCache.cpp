/*
 * Keeps downloaded files in a folder, with a table in memory keyed by the SHA-256 of the URL. On
 * awake the table is rebuilt from the folder and then trimmed. GetURL gives a stored entry, one
 * still downloading or a new one; the caller then calls Send and polls keepWaiting until it is
 * false, as WaitForCache does. The poll that finds the request done passes the bytes to
 * OnReceivedData, which writes the file. Size 0 marks an entry without a usable file, so a later
 * GetURL with a valid type downloads again.
 */
#include "services/WWWCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Digest.h"
#include "engine/platform/WebRequest.h"
#include "engine/reflect/Registry.h"

using engine::cat;
using Clock = std::chrono::system_clock;

TW_REGISTER(WWWCache) {
  r.field("cacheGraceDays", &WWWCache::cacheGraceDays);
  r.field("downloadTimeoutSeconds", &WWWCache::downloadTimeoutSeconds);
  r.field("maxDownloadKB", &WWWCache::maxDownloadKB);
  r.field("debug", &WWWCache::debug);
  r.field("_cacheIsWriteable", &WWWCache::_cacheIsWriteable).notScene();
}

int WWWCache::cacheSizeKB = 25000;

namespace {

constexpr size_t digestLength = 64;
constexpr float defaultTimeout = 30;
constexpr int defaultMaxDownloadKB = 8192;

bool debugOn() { return WWWCache::hasInstance() && WWWCache::i()->debug; }

std::string relativeName(const std::string& file) { return cat(WWWCache::CACHE_FOLDER, "/", file); }

// Capitals are refused, so load ignores a file whose digest is written in upper-case hex.
bool isDigest(std::string_view text) {
  return text.size() == digestLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The time is in UTC. The text takes 20 characters for a four-digit year, well within the buffer.
std::string iso(Clock::time_point t) {
  const std::time_t s = Clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The fraction of a second is kept, so files used within the same second can still be ordered by
// checkSize.
std::optional<Clock::time_point> modificationTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                       std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// Empty on success, else the error.
std::string setModificationTime(const std::string& path, Clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the file's access time as it is; the cache reads the modification time alone.
  times[0].tv_nsec = UTIME_OMIT;
  // Whole seconds and the rest go in separate fields: 1500000000 ns becomes 1 s and 500000000 ns.
  times[1].tv_sec = time_t(ns / 1000000000);
  times[1].tv_nsec = long(ns % 1000000000);
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return std::strerror(errno);
  return {};
}

}  // namespace

// --- CachedWWW ---

CachedWWW::CachedWWW(std::string url, TimePoint timeStamp, std::string type, int64_t size, bool isCached)
    : _url(std::move(url)), _timeStamp(timeStamp), _isCached(isCached), _size(size), _type(std::move(type)) {
  // load has no URL to pass, so the name worked out here does not fit its entries; it must set
  // _file itself right after construction.
  _file = WWWCache::URLToCacheKey(_url, _type);
  // A refused type never downloads: no request, so the wait ends at once with size 0.
  _needsRequest = !_isCached && !_file.empty();
}

int CachedWWW::Age() const {
  // 86400 seconds make a day: 170000 seconds give 1.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(engine::Time::now() - _timeStamp).count();
  return int(seconds / 86400);
}

std::string CachedWWW::GetAbsolutePath() const {
  if (WWWCache* cache = WWWCache::i()) return cache->GetPathToCacheItem(*this);
  return {};
}

void CachedWWW::Purge() {
  if (WWWCache* cache = WWWCache::i()) cache->PurgeCacheItem(*this);
}

// Changes the stamp in memory only; GetURL writes it to the file as well, which is what carries it
// to the next run.
void CachedWWW::Touch() { _timeStamp = engine::Time::now(); }

void CachedWWW::Send() {
  if (!_needsRequest) return;
  // Cleared before the request is made, so routines sharing this entry can each call Send and one
  // download results.
  _needsRequest = false;
  WWWCache* cache = WWWCache::i();
  float timeout = cache ? cache->downloadTimeoutSeconds : defaultTimeout;
  // The finite test comes first because NaN would pass the "<= 0" comparison unnoticed.
  if (!std::isfinite(timeout) || timeout <= 0) {
    engine::Log::warning(cat("WWWCache: downloadTimeoutSeconds ", timeout, " is not a positive number; using ",
                             defaultTimeout));
    timeout = defaultTimeout;
  }
  int maxKB = cache ? cache->maxDownloadKB : defaultMaxDownloadKB;
  if (maxKB <= 0) {
    engine::Log::warning(cat("WWWCache: maxDownloadKB ", maxKB, " is not positive; using ", defaultMaxDownloadKB));
    maxKB = defaultMaxDownloadKB;
  }
  engine::WebRequestOptions options;
  options.timeoutSeconds = timeout;
  // Widened before multiplying, so a large KB value does not overflow int. The default 8192 gives
  // 8388608 bytes.
  options.maxBytes = size_t(maxKB) * 1024;
  if (debugOn()) engine::Log::info(cat("Sending request for ", _url));
  _www = engine::WebRequests::shared().get(_url, options);
}

bool CachedWWW::keepWaiting() {
  // An entry not yet sent counts as waiting, so polling without a call to Send would never end.
  if (!_isCached && _needsRequest) return true;
  // No request is left for a cached entry, a refused type or a download already dealt with.
  if (!_www) return false;
  if (!_www->isDone()) return true;
  // Moving the pointer out makes this branch run once, even when several routines poll the shared
  // entry. The local pointer keeps the request alive while its bytes are read below.
  std::shared_ptr<engine::WebRequest> request = std::move(_www);
  // A transfer cut at the byte cap or by the time-out is no file, whatever the status said.
  _size = request->status() == 200 && request->error().empty() ? int64_t(request->bytes().size()) : 0;
  if (debugOn())
    engine::Log::info(cat("WWW response: status=", request->status(), ", error: ", request->error()));
  // OnReceivedData may still set the size to 0 if the file cannot be written. With no cache
  // nothing stores the bytes, so the entry ends like a failed download.
  if (WWWCache* cache = WWWCache::i()) cache->OnReceivedData(*this, request->bytes(), _size);
  else _size = 0;
  return false;
}

// --- WWWCache ---

std::string WWWCache::CachePath() const { return cat(engine::DataFolder::root(), "/", CACHE_FOLDER); }

bool WWWCache::isValidType(std::string_view type) {
  return !type.empty() && type.size() <= 8 &&
         std::all_of(type.begin(), type.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// An empty name means "no file" to the rest of the code: the constructor makes no request for it,
// and writing and purging skip it.
std::string WWWCache::URLToCacheKey(std::string_view url, std::string_view type) {
  if (!isValidType(type)) return {};
  std::string digest = engine::Digest::sha256Hex(url);
  if (digest.empty()) return {};
  return cat(digest, ".", type);
}

std::string WWWCache::GetPathToCacheItem(const CachedWWW& entry) const {
  if (entry._file.empty()) return {};
  return cat(CachePath(), "/", entry._file);
}

// An entry still downloading has size 0 and does not count as cached.
bool WWWCache::IsURLCached(std::string_view url) {
  WWWCache* cache = i();
  if (!cache) return false;
  auto it = cache->cache.find(engine::Digest::sha256Hex(url));
  return it != cache->cache.end() && it->second->Valid();
}

std::shared_ptr<CachedWWW> WWWCache::GetURL(const std::string& url, const std::string& type) {
  WWWCache* cache = i();
  if (!cache) {
    engine::Log::warning(cat("WWWCache: no cache in the scene for ", url));
    return nullptr;
  }
  const std::string digest = engine::Digest::sha256Hex(url);
  if (IsURLCached(url)) {
    std::shared_ptr<CachedWWW> entry = cache->cache.find(digest)->second;
    if (cache->debug) engine::Log::info(cat("URL '", url, "' is cached"));
    // Entries read from the folder learn their URL here.
    entry->_url = url;
    entry->Touch();
    const std::string path = cache->GetPathToCacheItem(*entry);
    // Setting the time also shows whether the file is still there. If it has been deleted the call
    // fails, and the code goes on to download it again instead of returning an entry without a
    // file.
    const std::string error = setModificationTime(path, entry->_timeStamp);
    if (error.empty()) return entry;
    if (cache->debug)
      engine::Log::info(cat("Failed to update file '", path, "' access time, exception: ", error));
  }
  // A download of the URL under way is shared: a second entry would race the first to the file.
  if (auto it = cache->cache.find(digest); it != cache->cache.end() && it->second->_requestPending() &&
                                           it->second->_type == type)
    return it->second;
  // The entry returned here is kept out of the table, so a bad type cannot displace what is stored
  // for the URL.
  if (!isValidType(type)) {
    engine::Log::warning(cat("WWWCache: the type asked for ", url, " is not [a-z0-9]{1,8}; not downloaded"));
    return std::make_shared<CachedWWW>(url, engine::Time::now(), type, 0, false);
  }
  if (cache->debug) engine::Log::info(cat("URL '", url, "' is not cached, downloading..."));
  auto entry = std::make_shared<CachedWWW>(url, engine::Time::now(), type, 0, false);
  // Takes the place of an earlier entry under this digest, such as a failed one. Callers still
  // holding the old entry keep it alive through their shared pointer.
  cache->cache[digest] = entry;
  return entry;
}

// The strings are taken by value because the coroutine goes on after the caller's arguments may be
// gone. It polls once a frame.
engine::Routine WWWCache::WaitForCache(std::string url, std::string type) {
  std::shared_ptr<CachedWWW> entry = GetURL(url, type);
  if (!entry) co_return;
  entry->Send();
  while (entry->keepWaiting()) co_await engine::WaitFrames{1};
}

// The size, not the byte count, tells success: keepWaiting passes 0 for a failed transfer even if
// some bytes arrived.
void WWWCache::OnReceivedData(CachedWWW& entry, const std::vector<uint8_t>& bytes, int64_t size) {
  if (size <= 0) {
    if (debug) engine::Log::warning(cat("URL '", entry._url, "' failed to download"));
    entry.setZeroSized();
    return;
  }
  if (debug)
    engine::Log::info(cat("URL '", entry._url, "' download finished (", size, " bytes), save to ",
                          GetPathToCacheItem(entry)));
  // A failed write sets the size to 0, so the entry is not taken for a cached file and a later
  // GetURL tries again.
  if (entry._file.empty() || !engine::DataFolder::writeBytes(relativeName(entry._file), bytes)) {
    if (debug) engine::Log::info(cat("Failed to write file '", GetPathToCacheItem(entry), "' exception: write failed"));
    entry.setZeroSized();
  }
}

// Removes the file alone. The table entry is the caller's concern: checkSize erases it afterwards,
// PurgeAll keeps it.
void WWWCache::PurgeCacheItem(const CachedWWW& entry) {
  if (entry._file.empty()) return;
  if (debug) engine::Log::info(cat("Delete '", GetPathToCacheItem(entry), "'"));
  if (!engine::DataFolder::remove(relativeName(entry._file)) && debug)
    engine::Log::info(cat("WWWCache: could not delete ", entry._file));
}

void WWWCache::PurgeAll() {
  for (auto& [key, entry] : cache) PurgeCacheItem(*entry);
}

void WWWCache::awake() {
  // Corrected before checkSize compares ages with it.
  if (cacheGraceDays < 0) {
    engine::Log::warning(cat("WWWCache: cacheGraceDays ", cacheGraceDays, " is negative; using 7"));
    cacheGraceDays = 7;
  }
  load();
  // load sets the flag, so it has to run first; without a usable folder there is nothing to trim.
  if (_cacheIsWriteable) checkSize();
}

void WWWCache::load() {
  cache.clear();
  if (!engine::DataFolder::createFolder(CACHE_FOLDER)) {
    engine::Log::warning(cat("Cache is read-only, disabling: cannot make the folder ", CachePath()));
    _cacheIsWriteable = false;
    return;
  }
  _cacheIsWriteable = true;
  std::optional<std::vector<std::string>> files = engine::DataFolder::list(CACHE_FOLDER);
  if (!files) {
    engine::Log::warning(cat("Cache is read-only, disabling: cannot list ", CachePath()));
    _cacheIsWriteable = false;
    return;
  }
  for (const std::string& file : *files) {
    // The split is at the first dot, so a name with a second one gets a type such as "b.png",
    // which isValidType refuses. A name without a dot gets an empty type and is refused too.
    const size_t dot = file.find('.');
    const std::string digest = file.substr(0, dot);
    const std::string type = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    const std::string path = cat(CachePath(), "/", file);
    struct stat st {};
    // Folders and other non-regular items get no time and are passed over below.
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::optional<Clock::time_point> time = regular ? modificationTime(path) : std::nullopt;
    if (!isDigest(digest) || !isValidType(type) || !time) {
      engine::Log::warning(cat("File ", file, " is not valid, ignoring"));
      continue;
    }
    // The URL is known again at its first look-up; until then the entry stands for its digest.
    auto entry = std::make_shared<CachedWWW>(std::string(), *time, type, int64_t(st.st_size), true);
    entry->_file = file;
    cache[digest] = entry;
    if (debug)
      engine::Log::info(cat("URL '", digest, "' is in initial cache (", entry->_size, " bytes) at ", file));
  }
}

void WWWCache::checkSize() {
  int64_t total = 0;
  for (auto& [key, entry] : cache) total += entry->_size;
  // Computed in 64 bits so that a large cap cannot overflow. The default 25000 KB gives 25600000
  // bytes.
  const int64_t cap = int64_t(cacheSizeKB) * 1024;
  // Oldest first; equal stamps keep the table's order.
  std::vector<std::pair<std::string, std::shared_ptr<CachedWWW>>> byAge(cache.begin(), cache.end());
  std::stable_sort(byAge.begin(), byAge.end(),
                   [](const auto& a, const auto& b) { return a.second->_timeStamp < b.second->_timeStamp; });
  if (debug) {
    engine::Log::info(cat("Cache usage: ", cache.size(), " files, total size: ", total, " Max:", cap));
    for (const auto& [key, entry] : byAge)
      engine::Log::info(cat("  ", entry->_file, " ", entry->_size, " bytes, last access ", iso(entry->_timeStamp)));
  }
  if (total <= cap) return;
  if (debug) engine::Log::info("Cache is over its size cap; purging the oldest files");
  std::vector<std::string> purged;
  // Stops as soon as the rest fits. With a cap of 25600000 and a total of 30000000, purging files
  // of 3000000 and 2000000 bytes leaves 25000000, and the next is kept.
  for (const auto& [key, entry] : byAge) {
    if (total <= cap) break;
    // The grace period outranks the cap, so the total may stay above it. With 7 days, a file can
    // go once 8 whole days have passed.
    if (entry->Age() <= cacheGraceDays) continue;
    purged.push_back(key);
    total -= entry->_size;
  }
  for (const std::string& key : purged) {
    // The file goes first, while the entry that holds its name is still in the table; after the
    // erase, cache[key] would insert a null pointer.
    PurgeCacheItem(*cache[key]);
    cache.erase(key);
  }
  if (debug) engine::Log::info(cat("Cache usage after purge: ", cache.size(), " files, total size: ", total));
}
