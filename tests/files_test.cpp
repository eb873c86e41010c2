// Output files written whole or not at all, and folders with plain errors.
#include "simhost/host/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <memory>
#include <string>

#include "ownfolder.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: CTest runs the tests of this file at
    // once, and the suites of several builds may run together.
    own = std::make_unique<OwnFolder>("files_test");
    dir = own->path();
  }
  void TearDown() override { own.reset(); }

  static std::string read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  std::unique_ptr<OwnFolder> own;
  fs::path dir;
};

// Runs in folder as the current folder, then goes back.
class InFolder {
 public:
  explicit InFolder(const fs::path &folder) : was_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(was_); }
  InFolder(const InFolder &) = delete;
  InFolder &operator=(const InFolder &) = delete;

 private:
  fs::path was_;
};

TEST_F(FilesTest, ReplacesTheFileWholeAndLeavesNoTemporary) {
  simhost::writeWholeFile(dir / "a.json", "first");
  simhost::writeWholeFile(dir / "a.json", std::string("sec\0ond", 7));
  EXPECT_EQ(read(dir / "a.json"), std::string("sec\0ond", 7));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FilesTest, AFileNamedLikeATemporaryIsLeftAlone) {
  std::ofstream(dir / "a.json.partial") << "mine";
  simhost::writeWholeFile(dir / "a.json", "new");
  EXPECT_EQ(read(dir / "a.json"), "new");
  EXPECT_EQ(read(dir / "a.json.partial"), "mine");
  EXPECT_EQ(entries(), 2u);
}

#ifdef _WIN32
// Linux's devices, FIFOs and links are in the end-to-end table (tests/e2e/host_table.py).
TEST_F(FilesTest, TheNullDeviceIsWrittenDirectly) {
  simhost::writeWholeFile(dir / "NUL", "text");  // the device, whatever the folder
  EXPECT_EQ(entries(), 0u);
}
#endif

TEST_F(FilesTest, AFailureLeavesWhatWasThereAndNothingElse) {
  fs::create_directories(dir / "taken");  // a folder where the file should go
  try {
    simhost::writeWholeFile(dir / "taken", "text");
    FAIL() << "no error";
  } catch (const std::runtime_error &error) {
    EXPECT_EQ(std::string(error.what()).rfind((dir / "taken").string() + ": cannot write the file: ", 0), 0u)
        << error.what();
  }
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
  EXPECT_EQ(entries(), 1u);
}

// A path that cannot name a file is refused before anything is made for it.
TEST_F(FilesTest, APathThatNamesAFolderIsRefusedAndNothingIsMade) {
  fs::create_directories(dir / "taken");
  const struct {
    fs::path path;
    const char *reason;
  } cases[] = {
      {"", "no file name given"},
      {dir / "made" / "", "the path ends in a folder separator, so it names a folder"},
      {dir / "taken", "a folder stands there"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::string name = c.path.empty() ? "\"\"" : c.path.string();
    for (const bool writing : {false, true}) {
      try {
        if (writing)
          simhost::writeWholeFile(c.path, "text");
        else
          simhost::refuseFolderTarget(c.path);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), name + ": cannot write the file: " + c.reason);
      }
    }
  }
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(fs::is_empty(dir / "taken"));
}

TEST_F(FilesTest, FolderErrorsNameTheFolderAndTheReason) {
  simhost::writeWholeFile(dir / "file", "text");
  simhost::makeParentFolder(dir / "made" / "deeper" / "x.png");
  EXPECT_TRUE(fs::is_directory(dir / "made" / "deeper"));
  {
    // A bare file name: its folder is the current one, so nothing is made.
    // The current folder is the test's own, so nothing outside it is judged.
    const InFolder here(dir);
    simhost::makeParentFolder("x.png");
    EXPECT_EQ(entries(), 2u);  // "file" and "made"
    EXPECT_FALSE(fs::exists(dir / "x.png"));
  }
  try {
    simhost::makeFolder(dir / "file" / "sub");
    FAIL() << "no error";
  } catch (const std::runtime_error &error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot create folder \"" + (dir / "file" / "sub").string() + "\": Not a directory");
  }
}

}  // namespace
