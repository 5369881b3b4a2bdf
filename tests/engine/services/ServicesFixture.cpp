/*
 * Gives every test a temporary folder of its own, with the engine's data and content roots pointed
 * inside it, and deletes it afterwards. The helpers take names relative to those roots and create
 * parent folders as needed.
 */
#include "ServicesFixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "engine/platform/DataFolder.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/Services.h"

namespace fs = std::filesystem;

namespace servicestest {

void ServicesTest::SetUp() {
  // mkdtemp replaces the XXXXXX in place, so afterwards this string holds the real folder's path.
  std::string pattern = (fs::temp_directory_path() / "tw-services-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  data = dir / "data";
  content = dir / "content";
  fs::create_directories(content);
  ASSERT_TRUE(engine::DataFolder::setRoot(data.string()));
  engine::SceneBuilder::setContentRoot(content.string());
}

void ServicesTest::TearDown() {
  engine::Services::install({});
  // With an error code, a failed removal does not throw out of the teardown.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

std::string ServicesTest::dataPath(const std::string& name) const { return (data / name).string(); }

void ServicesTest::writeData(const std::string& name, const std::string& text) {
  fs::create_directories((data / name).parent_path());
  std::ofstream(data / name, std::ios::binary) << text;
}

std::string ServicesTest::readData(const std::string& name) const {
  std::ifstream in(data / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ServicesTest::writeContent(const std::string& relative, const std::string& text) {
  fs::create_directories((content / relative).parent_path());
  std::ofstream(content / relative, std::ios::binary) << text;
  // Content cached from an earlier read would otherwise hide the new text.
  engine::SceneBuilder::clearCache();
}

}  // namespace servicestest
