// The font sheet tool as a user runs it: a built-in font chosen by name in
// any case, a clear refusal of an unknown name, and BDF fonts shown as they
// would import.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tool_folder_test.h"

namespace {

class FontSheet : public ToolFolderTest {
 protected:
  // Runs font_sheet with `arguments`; returns its exit status.
  int run(const std::string& arguments) {
    const ToolRun r = run_tool(std::string(FONT_SHEET_PATH) + " " + arguments);
    errors_ = r.errors;
    return r.status;
  }

  std::string errors_;
};

TEST_F(FontSheet, FindsABuiltInFontInAnyCase) {
  ASSERT_EQ(run("--font HUNTER '" + dir_ + "/exact.png'"), 0) << errors_;
  ASSERT_EQ(run("--font hunter '" + dir_ + "/lower.png'"), 0) << errors_;
  const std::string exact = read(dir_ + "/exact.png");
  EXPECT_EQ(exact.substr(1, 3), "PNG");
  EXPECT_EQ(read(dir_ + "/lower.png"), exact);
}

TEST_F(FontSheet, RefusesAnUnknownNameAndListsTheFonts) {
  EXPECT_EQ(run("--font hunters '" + dir_ + "/out.png'"), 2);
  EXPECT_NE(errors_.find("no built-in font named 'hunters'; the fonts are: 5x5 7linedigital"),
            std::string::npos)
      << errors_;
  EXPECT_NE(errors_.find(" HUNTER "), std::string::npos) << errors_;
  EXPECT_NE(access((dir_ + "/out.png").c_str(), F_OK), 0);
}

TEST_F(FontSheet, ShowsABdfFontOrSaysWhereItIsBroken) {
  const std::string good =
      "STARTFONT 2.1\nSTARTPROPERTIES 1\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 1\n"
      "STARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 3 3 0 0\nBITMAP\n40\nE0\nA0\nENDCHAR\nENDFONT\n";
  std::ofstream(dir_ + "/good.bdf") << good;
  EXPECT_EQ(run("--bdf '" + dir_ + "/good.bdf' '" + dir_ + "/good.png'"), 0) << errors_;
  EXPECT_EQ(read(dir_ + "/good.png").substr(1, 3), "PNG");

  std::string broken = good;
  broken.replace(broken.find("E0"), 2, "EX");
  std::ofstream(dir_ + "/broken.bdf") << broken;
  EXPECT_EQ(run("--bdf '" + dir_ + "/broken.bdf' '" + dir_ + "/broken.png'"), 1);
  EXPECT_NE(errors_.find("broken.bdf:12: 'X' in row 2 of glyph 'A' is not a hexadecimal digit"),
            std::string::npos)
      << errors_;
  EXPECT_NE(access((dir_ + "/broken.png").c_str(), F_OK), 0);
}

}  // namespace
