/*
 * Checks the three ways a sprite is obtained: by reference into the content folder, from an
 * absolute file path, and by download. The fixture writes one small picture as a plain sprite and
 * as an atlas texture, and keeps its encoded bytes for a local HTTP server. Downloads run as a
 * coroutine on a loader behaviour, which records the answer while the test runs frames until it
 * arrives. The cache tests follow ownership through weak pointers, which see a texture go without
 * keeping it alive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "FrameworkFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/platform/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/core/SpriteTools.h"
#include "support/TestHttpServer.h"

using namespace engine;

namespace {

// Runs the download routine.
class UtilsSpriteLoader : public Behaviour {
  TW_CLASS(UtilsSpriteLoader, engine::Behaviour)
public:
  void load(const std::string& url) {
    // The callback writes into this object, so the loader has to live until the routine has
    // answered.
    startCoroutine(SpriteTools::loadSpriteFromUrl(url, [this](std::shared_ptr<Sprite> s) {
      ++calls;
      sprite = std::move(s);
    }));
  }
  // Counted apart from the sprite because null is also the answer for a failed download; without
  // the count a test could not tell failure from waiting.
  int calls = 0;
  std::shared_ptr<Sprite> sprite;
};

}  // namespace

TW_REGISTER(UtilsSpriteLoader) {}

namespace {

class UtilsSprites : public fwtest::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Four wide and two high, so the atlas below can cut it into two 2 by 2 sprites, b at x 0 and
    // c at x 2, and a width of 4 marks the whole picture.
    auto texture = std::make_shared<Texture>(4, 2);
    texture->fill(Color32{255, 0, 0, 255});
    png = texture->encodePNG();
    std::filesystem::create_directories(content / "atlases");
    std::filesystem::create_directories(content / "sprites");
    ASSERT_TRUE(texture->savePNG((content / "atlases" / "a.png").string()));
    ASSERT_TRUE(texture->savePNG((content / "sprites" / "plain.png").string()));
    writeContent("atlases/a.atlas.json",
                 R"({"texture": "a.png", "sprites": [{"name": "b", "rect": [0, 0, 2, 2]}, {"name": "c", "rect": [2, 0, 2, 2]}]})");
  }
  std::vector<uint8_t> png;
};

TEST_F(UtilsSprites, ReferencePaths) {
  // The part before # names the atlas without its file ending, the part after it names the sprite,
  // and + joins several such references.
  auto b = SpriteTools::getSpriteFromResources("atlases/a#b+atlases/a#c");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "b") << "only the first part of a multi-part picture";
  auto plain = SpriteTools::getSpriteFromResources("sprites/plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(SpriteTools::getSpriteFromResources("sprites/plain"), plain) << "plain sprites are cached";

  EXPECT_TRUE(SpriteTools::isMultiPartImage("x+y"));
  // A trailing + is not dropped: it yields an empty last entry, so two names give three parts.
  EXPECT_EQ(SpriteTools::parseSpriteList("x+y+"), (std::vector<std::string>{"x", "y", ""}));

  LogCapture log;
  EXPECT_EQ(SpriteTools::getSpriteFromResources(""), nullptr);
  EXPECT_TRUE(log.lines().empty()) << "an empty path is no sprite, silently";
  // A missing atlas is reported twice, once for the atlas and once for the whole reference.
  EXPECT_EQ(SpriteTools::getSpriteFromResources("missing#b"), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Atlas not not found from Resources: missing"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Sprite could not be loaded from Resources: missing#b"));
}

// A cached sprite keeps its texture after the last image that showed it went; the unload lets
// both go and keeps what an image still shows.
TEST_F(UtilsSprites, UnloadingUnusedAssetsFreesSpritesNoImageShows) {
  auto texture = std::make_shared<Texture>(2, 2);
  ASSERT_TRUE(texture->savePNG((content / "sprites" / "shown_icon.png").string()));
  ASSERT_TRUE(texture->savePNG((content / "sprites" / "spare_icon.png").string()));
  GameObject* holder = GameObject::create("Icon");
  auto* image = holder->addComponent<Image>();
  SpriteTools::replaceSpriteFromResources(image, "sprites/shown_icon");
  ASSERT_NE(image->sprite, nullptr);
  // Weak, because a shared pointer held here would itself keep the texture alive and spoil the
  // check.
  std::weak_ptr<Texture> shown = image->sprite->texture();
  // The sprite returned by this call is a temporary that ends with the statement, which leaves the
  // cache as its holder.
  std::weak_ptr<Texture> spare = SpriteTools::getSpriteFromResources("sprites/spare_icon")->texture();
  ASSERT_FALSE(spare.expired()) << "the cache holds the sprite and so its texture";

  // At least one and not exactly one, since other unused assets may be released by the same call.
  EXPECT_GE(Resources::unloadUnusedAssets(), 1u);
  EXPECT_TRUE(spare.expired());
  ASSERT_FALSE(shown.expired());
  EXPECT_EQ(SpriteTools::getSpriteFromResources("sprites/shown_icon"), image->sprite) << "still cached";
  EXPECT_NE(SpriteTools::getSpriteFromResources("sprites/spare_icon"), nullptr) << "loads again when asked";

  // The image holds a share of the sprite until its object is really destroyed, so the frame must
  // run before the second unload can free the texture.
  Object::destroy(holder);
  frames(1);
  Resources::unloadUnusedAssets();
  EXPECT_TRUE(shown.expired());
}

TEST_F(UtilsSprites, AbsolutePaths) {
  // Here the path carries its .png ending, unlike the references into the content folder.
  auto s = SpriteTools::getSpriteFromAbsolutePath((content / "sprites" / "plain.png").string());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pivot(), Vector2(0, 0));
  EXPECT_EQ(s->rect().width, 4);
  LogCapture log;
  EXPECT_EQ(SpriteTools::getSpriteFromAbsolutePath("/nonexistent/x.png"), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Sprite could not be loaded from absolute path: /nonexistent/x.png"));
}

TEST_F(UtilsSprites, DownloadFailureIsReportedNotHandedOverAsASprite) {
  engine_->addModule(&WebRequests::shared());
  auto* loader = GameObject::create("Loader")->addComponent<UtilsSpriteLoader>();
  LogCapture log;
  loader->load("nope://host/picture.png");
  // Stops at the first answer or after ten frames, so a callback that never comes fails the count
  // below instead of hanging the test.
  for (int i = 0; i < 10 && loader->calls == 0; ++i) frames(1);
  // The module is shared and outlives the test, so it is taken out before the expectations. A
  // fatal assertion returns at once and would otherwise leave it in the engine.
  engine_->removeModule(&WebRequests::shared());
  EXPECT_EQ(loader->calls, 1);
  EXPECT_EQ(loader->sprite, nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "SpriteTools: could not download nope://host/picture.png"));
}

TEST_F(UtilsSprites, DownloadedPictureBecomesASprite) {
  testsupport::TestHttpServer http;
  httplib::Server& server = http.server();
  std::string body(png.begin(), png.end());
  // The handler reads body by reference while the server runs, so the server is stopped before
  // body goes out of scope.
  server.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "image/png"); });
  server.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
    // The error answer still carries a body, so a loader that ignored the status would have bytes
    // to work on.
    res.status = 404;
    res.set_content("no", "text/plain");
  });
  ASSERT_TRUE(http.start());

  engine_->addModule(&WebRequests::shared());
  auto* ok = GameObject::create("Ok")->addComponent<UtilsSpriteLoader>();
  auto* missing = GameObject::create("Missing")->addComponent<UtilsSpriteLoader>();
  ok->load(http.url("/pic.png"));
  missing->load(http.url("/missing.png"));
  for (int i = 0; i < 2000 && (ok->calls == 0 || missing->calls == 0); ++i) {
    frames(1);
    // The server needs real time, which frames alone may not give it. 2000 rounds of at least 2 ms
    // allow about four seconds or more before the wait gives up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  engine_->removeModule(&WebRequests::shared());
  http.stop();

  EXPECT_EQ(ok->calls, 1);
  ASSERT_NE(ok->sprite, nullptr);
  EXPECT_EQ(ok->sprite->pivot(), Vector2(0, 0));
  EXPECT_EQ(ok->sprite->rect().width, 4);
  EXPECT_EQ(missing->calls, 1);
  EXPECT_EQ(missing->sprite, nullptr) << "an error answer is not a picture";
}

}  // namespace
