#pragma once
// Files downloaded from the web (cross-promotion pictures and videos), kept in the folder
// "WWWCache" of the data folder so that each URL is fetched once and found again on later runs.
// A file is named by the SHA-256 of its URL in hex, a dot and its type ([a-z0-9]{1,8}), so a
// remote address never chooses a path or an over-long name; its modification time is the last
// access. At creation the table is rebuilt from the folder and the folder trimmed to the size
// cap, least recently used first, sparing files younger than the grace period. Downloads have a
// time-out and a byte cap.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

namespace engine {
class WebRequest;
}

// One URL's entry; also what a routine waits on while its download runs.
class CachedWWW {
public:
  using TimePoint = std::chrono::system_clock::time_point;

  // An entry that is not cached gets its request made by Send.
  CachedWWW(std::string url, TimePoint timeStamp, std::string type, int64_t size, bool isCached);

  bool IsCached() const { return _isCached; }
  const std::string& URL() const { return _url; }
  const std::string& Type() const { return _type; }
  int64_t Size() const { return _size; }
  TimePoint LastAccess() const { return _timeStamp; }
  bool Valid() const { return _size > 0; }
  // Whole days from the last access to now, truncated towards zero.
  int Age() const;

  std::string GetAbsolutePath() const;
  void Purge();
  void Touch();
  // Sends the GET request (once).
  void Send();
  // While true the download is running; the first false answer after it ended stores it.
  bool keepWaiting();
  void setZeroSized() { _size = 0; }

  // The file name in the folder: digest of the URL, ".", type.
  const std::string& _fileName() const { return _file; }
  bool _requestPending() const { return _needsRequest || _www != nullptr; }

private:
  friend class WWWCache;
  std::string _url;
  TimePoint _timeStamp;
  bool _isCached = false;
  int64_t _size = 0;
  std::shared_ptr<engine::WebRequest> _www;
  bool _needsRequest = false;  // a download to send
  std::string _type;
  std::string _file;
};

class WWWCache : public SingletonBehaviour<WWWCache> {
  TW_CLASS(WWWCache, engine::Behaviour)
public:
  // Size cap in KB (times 1024 in bytes).
  static int cacheSizeKB;
  static constexpr const char* CACHE_FOLDER = "WWWCache";

  // Entries at most this many whole days old are never purged.
  int cacheGraceDays = 7;
  // One download gives up after this many seconds of its own.
  float downloadTimeoutSeconds = 30;
  // Longest file accepted, in KB.
  int maxDownloadKB = 8192;
  bool debug = false;
  // One entry per URL, by the digest of the URL.
  std::map<std::string, std::shared_ptr<CachedWWW>, std::less<>> cache;
  bool _cacheIsWriteable = true;

  bool CacheAvailable() const { return _cacheIsWriteable; }
  std::string CachePath() const;
  // The file name of a URL and type; empty when the type is not [a-z0-9]{1,8}.
  static std::string URLToCacheKey(std::string_view url, std::string_view type);
  static bool isValidType(std::string_view type);
  std::string GetPathToCacheItem(const CachedWWW& entry) const;

  // An entry of the URL exists and holds a file.
  static bool IsURLCached(std::string_view url);
  // The URL's valid entry (touched), else the one whose download is under way, else a new one
  // waiting to be sent; a type that is not [a-z0-9]{1,8} gives an entry that never downloads.
  // Null without a cache.
  static std::shared_ptr<CachedWWW> GetURL(const std::string& url, const std::string& type);
  // GetURL, Send and the wait until the download has ended.
  static engine::Routine WaitForCache(std::string url, std::string type);

  void OnReceivedData(CachedWWW& entry, const std::vector<uint8_t>& bytes, int64_t size);
  void PurgeCacheItem(const CachedWWW& entry);
  // Deletes every entry's file; the entries stay in the table.
  void PurgeAll();

  void awake() override;

private:
  void load();
  void checkSize();
};
