// A folder of a test's own under the test temporary folder, named by the
// test and a random suffix, so that suites of several builds running at
// once never share it; removed with the object.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

class OwnFolder {
 public:
  explicit OwnFolder(const std::string &stem) {
    // A parameterized test's name holds a "/": one folder, not two.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = std::filesystem::path(::testing::TempDir()) /
                                              (stem + "." + test + "." + std::to_string(random()));
      // create_directory makes the folder only when nothing stands there.
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no folder of the test's own could be made under " +
                             ::testing::TempDir());
  }
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  OwnFolder(const OwnFolder &) = delete;
  OwnFolder &operator=(const OwnFolder &) = delete;

  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
};
