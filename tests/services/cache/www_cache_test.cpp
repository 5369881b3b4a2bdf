// The web download cache against a local server: a miss downloads once and later starts find
// the file, failed downloads (an error status, a time-out, a file over the byte cap) store
// nothing and are fetched again, file names stay hex digests whatever the URL and the type, the
// size check trims the oldest files beyond the grace period, a folder that cannot be made
// disables the cache, and the full reset deletes the files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/WebRequest.h"
#include "game/GameInitializer.h"
#include "services/WWWCache.h"
#include "support/MakeComponent.h"
#include "support/TestHttpServer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Joins a temporary data folder, a local HTTP server that counts requests by path, and an engine
// that launch() can replace to play a restart of the game. The folder and the counts outlive a
// launch, so a test can tell a file found on disk from a new download.
class WWWCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-wwwcache-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(DataFolder::setRoot((dir / "data").string()));
    // One handler serves all paths. It counts before it picks an answer, so requests that end in
    // failure are counted too.
    http.server().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits[req.path];
      if (req.path == "/slow") {
        // Holds the answer back while the server runs, which leaves it to the client's time-out to
        // end the request.
        http.waitWhileRunning();
        return;
      }
      if (req.path == "/missing.gif") {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      if (req.path == "/big.gif") {
        // 3000 bytes exceed the 2 KB download cap that the failure test sets.
        res.set_content(std::string(3000, 'b'), "image/gif");
        return;
      }
      // The path is part of the body, so a stored file can be matched to the address it came from.
      res.set_content("GIF89a" + req.path, "image/gif");
    });
    ASSERT_TRUE(http.start());
    savedCap = WWWCache::cacheSizeKB;
  }
  // The order matters: the engine and its coroutines go first, then open requests are aborted,
  // then the server stops. The folder is removed last, after those that could still write to it.
  // The size cap is static and would otherwise carry over into the next test.
  void TearDown() override {
    WWWCache::cacheSizeKB = savedCap;
    engine_.reset();
    WebRequests::shared().abortAll();
    http.stop();
    Prefs::deleteAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A new launch: a fresh engine and scene with the cache waking over the folder as it is.
  WWWCache* launch(const std::function<void(WWWCache&)>& configure = {}) {
    // The old engine is destroyed before the new one is built; the assignment below alone would
    // construct the second while the first still existed.
    engine_.reset();
    WebRequests::shared().abortAll();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Cache");
    cache = makeComponent<WWWCache>("WWWCache", configure);
    return cache;
  }
  // Polling comes before the step, so a download result handed over by the poll can be seen by
  // waiting coroutines in the same frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      WebRequests::shared().poll();
      engine_->step();
    }
  }
  // Runs WaitForCache to its end (at most 20 s of frames); false when it did not end.
  bool fetch(const std::string& url, const std::string& type = "gif") {
    bool ended = false;
    cache->startCoroutine(wait(url, type, &ended));
    for (int i = 0; i < 4000 && !ended; ++i) {
      frames(1);
      // The server answers in real time on its own threads, so the loop pauses between frames
      // instead of using up its 4000 rounds at once.
      if (!ended) std::this_thread::sleep_for(2ms);
    }
    return ended;
  }
  // The strings are taken by value because the coroutine outlives the call that starts it, and
  // references to temporaries would dangle after the first suspension. The flag behind ended must
  // live as long as the coroutine.
  static Routine wait(std::string url, std::string type, bool* ended) {
    co_await WWWCache::WaitForCache(url, type);
    *ended = true;
  }
  std::filesystem::path folder() const { return dir / "data" / WWWCache::CACHE_FOLDER; }
  // A folder that does not exist gives an empty list. The names are sorted because directory
  // iteration has no fixed order.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(folder()))
      for (auto& e : std::filesystem::directory_iterator(folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A cached file of the URL written as an earlier run left it, last used `age` ago.
  void plant(const std::string& url, size_t bytes, std::chrono::seconds age, const std::string& type = "gif") {
    // Planting usually happens before a launch, when the cache has not made its folder yet.
    std::filesystem::create_directories(folder());
    const std::filesystem::path path = folder() / WWWCache::URLToCacheKey(url, type);
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    const auto when = std::chrono::system_clock::now() - age;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    // The first entry leaves the access time as it is, the second sets the modification time. The
    // nanosecond count is split into whole seconds and the rest: 1500000000 becomes 1 s and
    // 500000000 ns.
    struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string key(const std::string& url) const { return WWWCache::URLToCacheKey(url, "gif"); }

  std::filesystem::path dir;
  testsupport::TestHttpServer http;
  // Requests by path. The counts are atomic because server threads raise them while the test
  // thread reads them.
  std::map<std::string, std::atomic<int>> hits;
  std::unique_ptr<Engine> engine_;
  WWWCache* cache = nullptr;
  int savedCap = 0;
};

TEST_F(WWWCacheTest, AMissDownloadsOnceAndLaterStartsFindTheFile) {
  launch();
  const std::string url = http.url("/promo.gif");
  EXPECT_FALSE(WWWCache::IsURLCached(url));
  ASSERT_TRUE(fetch(url));
  EXPECT_TRUE(WWWCache::IsURLCached(url));
  EXPECT_EQ(files(), std::vector<std::string>{key(url)});
  std::shared_ptr<CachedWWW> entry = WWWCache::GetURL(url, "gif");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->Valid());
  // Six bytes of "GIF89a" and ten of "/promo.gif" make 16.
  EXPECT_EQ(entry->Size(), int64_t(std::string("GIF89a/promo.gif").size()));
  EXPECT_EQ(DataFolder::readText(std::string("WWWCache/") + key(url)), "GIF89a/promo.gif");
  EXPECT_EQ(entry->GetAbsolutePath(), (folder() / key(url)).string());
  ASSERT_TRUE(fetch(url));
  EXPECT_EQ(hits["/promo.gif"].load(), 1) << "a hit asks no server";

  // The new engine starts with nothing but the folder, so the entry has to come from the file on
  // disk.
  launch();
  EXPECT_TRUE(WWWCache::IsURLCached(url)) << "found again in the folder";
  entry = WWWCache::GetURL(url, "gif");
  EXPECT_TRUE(entry->IsCached());
  // The file name is only a digest, from which no address can be read back; the entry still
  // reports the one it was asked for.
  EXPECT_EQ(entry->URL(), url);
  ASSERT_TRUE(fetch(url));
  EXPECT_EQ(hits["/promo.gif"].load(), 1);
}

TEST_F(WWWCacheTest, TwoWaitsForOneAddressShareItsDownload) {
  launch();
  const std::string url = http.url("/shared.gif");
  bool first = false, second = false;
  // Both waits begin before any frame has run, so the second one meets a download that is still
  // under way.
  cache->startCoroutine(wait(url, "gif", &first));
  cache->startCoroutine(wait(url, "gif", &second));
  for (int i = 0; i < 4000 && !(first && second); ++i) {
    frames(1);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(WWWCache::IsURLCached(url));
  EXPECT_EQ(hits["/shared.gif"].load(), 1);
}

TEST_F(WWWCacheTest, AFailedDownloadStoresNothingAndIsFetchedAgain) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"status 404", "/missing.gif"},
      {"no answer within the time-out", "/slow"},
      {"longer than the byte cap", "/big.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch([](WWWCache& w) {
      // Half a second keeps the unanswered case short, and 2 KB lies below the 3000 bytes of
      // /big.gif.
      w.downloadTimeoutSeconds = 0.5f;
      w.maxDownloadKB = 2;
    });
    const std::string url = http.url(c.path);
    ASSERT_TRUE(fetch(url));
    EXPECT_FALSE(WWWCache::IsURLCached(url));
    EXPECT_TRUE(files().empty());
    // Taken after the first failure, so exactly one more request shows that the failed entry was
    // not kept as a hit.
    const int before = hits[c.path].load();
    ASSERT_TRUE(fetch(url));
    EXPECT_EQ(hits[c.path].load(), before + 1) << "an invalid entry is replaced by a fresh download";
  }
}

TEST_F(WWWCacheTest, FileNamesAreDigestsWhateverTheAddressAndTypesAreChecked) {
  launch();
  // Standard Base64 of these holds "+" and "/"; the long one would pass a file name's limit.
  const std::vector<std::string> urls = {http.url("/a?>>>"), http.url("/b?~~~"), http.url("/" + std::string(400, 'n'))};
  for (const std::string& url : urls) {
    ASSERT_TRUE(fetch(url));
    EXPECT_TRUE(WWWCache::IsURLCached(url)) << url;
  }
  for (const std::string& name : files()) {
    // 64 hex digits plus the four characters of ".gif" make 68, even for the address with 400
    // letters.
    EXPECT_EQ(name.size(), 64u + 4u) << name;
    // The first character that is no lowercase hex digit must be the dot at index 64.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 64u) << name;
    EXPECT_EQ(name.substr(64), ".gif");
  }
  // As many files as addresses means that no two of them share a name.
  EXPECT_EQ(files().size(), urls.size());

  // Refused are an empty type, capitals, path characters, ten letters and a trailing line break.
  // Eight letters still pass, as the last check shows. A wait with a refused type must end all the
  // same instead of hanging.
  for (const char* type : {"", "GIF", "../gif", "g/f", "toolongext", "gif\n"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(WWWCache::URLToCacheKey(http.url("/t.gif"), type), "");
    ASSERT_TRUE(fetch(http.url("/t.gif"), type));
    EXPECT_FALSE(WWWCache::IsURLCached(http.url("/t.gif")));
  }
  EXPECT_EQ(hits["/t.gif"].load(), 0) << "a refused type downloads nothing";
  EXPECT_TRUE(WWWCache::isValidType("mp4"));
  EXPECT_TRUE(WWWCache::isValidType("abcdefgh"));
}

TEST_F(WWWCacheTest, TheSizeCheckTrimsTheOldestFilesBeyondTheGracePeriod) {
  using std::chrono::hours;
  const auto day = hours(24);
  struct File {
    const char* url;
    size_t bytes;
    std::chrono::seconds age;
  };
  // With a cap of 1024 bytes, 600 + 424 fits exactly and stays. Of 600 + 600 + 300 = 1500,
  // dropping "older" leaves 900, so "old" stays. In the last row "gone", aged 8 days and 1 hour,
  // is deleted, while "week" at 7 days and 23 hours is spared although 1800 bytes remain.
  struct Case {
    const char* name;
    std::vector<File> files;
    std::vector<const char*> kept;
  } cases[] = {
      {"empty folder", {}, {}},
      {"exactly at the cap", {{"u1", 600, 30 * day}, {"u2", 424, 20 * day}}, {"u1", "u2"}},
      {"oldest first until under the cap",
       {{"old", 600, 30 * day}, {"older", 600, 40 * day}, {"mid", 300, 10 * day}},
       {"old", "mid"}},
      {"young files are spared and the folder stays over the cap",
       {{"young", 900, 2 * day}, {"week", 900, 7 * day + hours(23)}, {"gone", 100, 8 * day + hours(1)}},
       {"young", "week"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Clears what the previous row left, since the cache of the next launch takes in whatever lies
    // in the folder.
    std::filesystem::remove_all(folder(), ec);
    for (const File& f : c.files) plant(f.url, f.bytes, std::chrono::duration_cast<std::chrono::seconds>(f.age));
    // Must be set before the launch, because the trimming happens as the cache wakes.
    WWWCache::cacheSizeKB = 1;
    launch();
    std::vector<std::string> expected;
    for (const char* url : c.kept) expected.push_back(key(url));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    // The entries in memory must match the files, so a trimmed file leaves no entry behind.
    EXPECT_EQ(cache->cache.size(), expected.size());
    for (const char* url : c.kept) EXPECT_TRUE(WWWCache::IsURLCached(url)) << url;
  }
}

// Both files are past the grace period, and 1400 bytes exceed the 1 KB cap, so one has to go. By
// planted age it would be a, at 20 days; the hit makes it the newest, and b is deleted instead.
TEST_F(WWWCacheTest, AHitMovesTheFileToTheNewestEndOfThePurgeOrder) {
  const auto day = std::chrono::hours(24);
  const std::string a = http.url("/a.gif"), b = http.url("/b.gif");
  plant(a, 700, std::chrono::duration_cast<std::chrono::seconds>(20 * day));
  plant(b, 700, std::chrono::duration_cast<std::chrono::seconds>(10 * day));
  launch();
  ASSERT_TRUE(WWWCache::GetURL(a, "gif")->Valid());
  EXPECT_EQ(WWWCache::GetURL(a, "gif")->Age(), 0);
  WWWCache::cacheSizeKB = 1;
  launch();
  EXPECT_EQ(files(), std::vector<std::string>{key(a)}) << "the one used last stays";
  EXPECT_EQ(hits["/a.gif"].load(), 0);
}

TEST_F(WWWCacheTest, FilesThatAreNoEntriesAreIgnored) {
  std::filesystem::create_directories(folder());
  // None of these names has the form of 64 lowercase hex digits and a type.
  for (const char* name : {"notes.txt", "0123.gif", "AB.gif"}) std::ofstream(folder() / name) << "x";
  // A folder with a well-formed name shows that the name alone does not make an entry.
  std::filesystem::create_directories(folder() / (key("sub")));
  std::vector<std::string> lines;
  int sink = Log::addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  launch();
  // The sink refers to the local list, so it is removed as soon as the launch is over.
  Log::removeSink(sink);
  EXPECT_TRUE(cache->cache.empty());
  int ignored = 0;
  for (const std::string& line : lines) ignored += line.find("is not valid, ignoring") != std::string::npos;
  // Three files and one folder, each reported once.
  EXPECT_EQ(ignored, 4);
}

TEST_F(WWWCacheTest, AFolderThatCannotBeMadeDisablesTheCache) {
  std::filesystem::create_directories(dir / "data");
  // A plain file at the folder's path makes creating the folder fail.
  std::ofstream(dir / "data" / WWWCache::CACHE_FOLDER) << "a file in the way";
  launch();
  EXPECT_FALSE(cache->CacheAvailable());
  const std::string url = http.url("/promo.gif");
  ASSERT_TRUE(fetch(url));
  EXPECT_FALSE(WWWCache::IsURLCached(url)) << "a download that cannot be written is no entry";
  // The download is still attempted; only storing it fails.
  EXPECT_EQ(hits["/promo.gif"].load(), 1);
}

TEST_F(WWWCacheTest, TheFullResetDeletesEveryCachedFile) {
  launch();
  ASSERT_TRUE(fetch(http.url("/one.gif")));
  ASSERT_TRUE(fetch(http.url("/two.gif")));
  ASSERT_EQ(files().size(), 2u);
  GameInitializer* init = makeComponent<GameInitializer>("GameInitializer");
  init->forceInitEverything();
  EXPECT_TRUE(files().empty());
  // A further launch shows that the reset left nothing on disk from which entries could be
  // rebuilt.
  launch();
  EXPECT_TRUE(cache->cache.empty());
  EXPECT_FALSE(WWWCache::IsURLCached(http.url("/one.gif")));
}

}  // namespace
