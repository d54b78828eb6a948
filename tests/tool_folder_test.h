// A fixture for tests that run one of our command-line tools on files of
// their own: each test gets a fresh temporary folder, removed afterwards,
// and runs a tool through the shell with its standard error kept.
#ifndef TESTS_TOOL_FOLDER_TEST_H
#define TESTS_TOOL_FOLDER_TEST_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class ToolFolderTest : public ::testing::Test {
 protected:
  struct ToolRun {
    int status;          // the exit status, -1 when the tool did not exit
    std::string errors;  // what it wrote on standard error
  };

  void SetUp() override {
    char pattern[] = "/tmp/panel_tool_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& file) const { return dir_ + "/" + file; }
  bool exists(const std::string& file) const { return access(path(file).c_str(), F_OK) == 0; }
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(path(file), std::ios::binary) << bytes;
  }
  static std::string read(const std::string& file_path) {
    std::ifstream in(file_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs `command` through the shell with its standard error in err.txt.
  ToolRun run_tool(const std::string& command) const {
    const int raw = std::system((command + " 2>'" + path("err.txt") + "'").c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(path("err.txt"))};
  }

  std::string dir_;
};

#endif  // TESTS_TOOL_FOLDER_TEST_H
