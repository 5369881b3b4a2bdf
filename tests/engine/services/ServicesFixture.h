#pragma once
// Service tests run in a fresh temporary folder: a data folder and a content folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace servicestest {

class ServicesTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Full path of a name in the data folder.
  std::string dataPath(const std::string& name) const;
  void writeData(const std::string& name, const std::string& text);
  // The data file's text; empty when missing.
  std::string readData(const std::string& name) const;
  void writeContent(const std::string& relative, const std::string& text);

  std::filesystem::path dir;      // holds both folders
  std::filesystem::path data;     // the data folder
  std::filesystem::path content;  // the content folder
};

}  // namespace servicestest
