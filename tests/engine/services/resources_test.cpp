/*
 * Tests how Resources turns a path into content: which paths are accepted, which extensions are
 * tried and how text and byte loading differ. Refused and missing paths both give nullopt, while
 * an empty file gives an empty value.
 */
#include <fstream>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

using namespace engine;

namespace {

using ServicesResources = servicestest::ServicesTest;

TEST_F(ServicesResources, PathsAreConfinedAndExtensionsTried) {
  writeContent("texts/hello.txt", "hello text");
  writeContent("data/items.json", "{\"items\": []}");
  // These pairs fix the lookup order: the exact name first, then .json, then .txt.
  writeContent("both/x.json", "json wins");
  writeContent("both/x.txt", "txt loses");
  writeContent("exact/y", "exact wins");
  writeContent("exact/y.json", "json loses");
  writeContent("cues/beat.json.txt", "double extension");
  {
    // The file really exists, so a nullopt for it shows confinement and not mere absence. The
    // block closes the stream, which flushes the text before the lookups.
    std::ofstream secret(dir / "secret.txt");  // beside the content folder, not in it
    secret << "secret";
  }
  struct Case {
    std::string path;
    std::optional<std::string> text;
  };
  // The explicit 16 keeps the NUL inside the path: 11 characters, the NUL, then 4 for ".txt". Cut
  // at the NUL, it would name the existing texts/hello.
  const Case cases[] = {
      {"texts/hello", "hello text"},
      {"texts/hello.txt", "hello text"},
      {"data/items", "{\"items\": []}"},
      {"both/x", "json wins"},
      {"exact/y", "exact wins"},
      {"cues/beat.json", "double extension"},
      {"texts", std::nullopt},  // a folder is no resource
      {"texts/missing", std::nullopt},
      {"../secret", std::nullopt},
      {"../secret.txt", std::nullopt},
      {"texts/../../secret", std::nullopt},
      {(dir / "secret.txt").string(), std::nullopt},
      {"texts\\hello", std::nullopt},
      {"texts//hello", std::nullopt},
      {"./texts/hello", std::nullopt},
      {"texts/hello/", std::nullopt},
      {std::string("texts/hello\0.txt", 16), std::nullopt},
      {"", std::nullopt},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Resources::loadText(c.path), c.text);
    EXPECT_EQ(Resources::exists(c.path), c.text.has_value());
  }
  EXPECT_TRUE(log.lines().empty());  // callers decide what to log
}

TEST_F(ServicesResources, BytesComeFromTheExactPath) {
  // Without the length 4 the leading zero byte would end the string and leave the blob empty.
  const std::string blob("\0\1\2\xff", 4);
  writeContent("bin/blob.bin", blob);
  EXPECT_EQ(Resources::loadBytes("bin/blob.bin"), std::vector<uint8_t>(blob.begin(), blob.end()));
  // Byte loading tries no extensions, unlike loadText.
  EXPECT_EQ(Resources::loadBytes("bin/blob"), std::nullopt);
  EXPECT_EQ(Resources::loadBytes("../secret.txt"), std::nullopt);
  writeContent("empty.txt", "");
  EXPECT_EQ(Resources::loadBytes("empty.txt"), std::vector<uint8_t>{});
  EXPECT_EQ(Resources::loadText("empty"), "");
}

}  // namespace
