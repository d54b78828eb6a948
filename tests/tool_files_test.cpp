// What every tool does with its files, run as a user runs it: --help gives
// the usage, a folder given as input is named as one, an output that is one
// of the inputs (by any path) is refused with the input left as it was, a
// pair of outputs appears whole or not at all, and a file of the user's that
// happens to be called like a temporary one is never touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/tool_folder_test.h"

namespace {

// A 2 x 2 picture (plain PBM; the tools go by content, not by name).
const char kPicture[] = "P1\n2 2\n0 1\n1 0\n";
// The same with the other diagonal dark.
const char kOtherPicture[] = "P1\n2 2\n1 0\n0 1\n";

// A BDF font with glyphs for 'A' alone.
const char kBdf[] =
    "STARTFONT 2.1\nSTARTPROPERTIES 1\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 1\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 3 3 0 0\nBITMAP\n40\nE0\nA0\nENDCHAR\nENDFONT\n";

// The digits '0' and '1', the rest left out.
const char kFont[] =
    "font digits\nwidth 3\nmissing blank\ncodes 48-49\n"
    "### .#.\n#.# ##.\n#.# .#.\n#.# .#.\n### ###\n... ...\n... ...\n... ...\n";

// The test parameters are built at static initialisation, before a fixture has made its folder, so
// their commands can't hold the real path. They carry `{DIR}` instead, and `run_in_folder` fills
// it in once `dir_` is known.
class ToolFiles : public ToolFolderTest {
 protected:
  // `command` with {DIR} replaced by the test's folder.
  ToolRun run_in_folder(std::string command) const {
    // The search restarts from the front after each replacement. It ends because `dir_`, a fixed
    // prefix under /tmp plus the characters mkdtemp fills in, can't itself contain `{DIR}`.
    for (std::size_t at; (at = command.find("{DIR}")) != std::string::npos;) {
      // 5 is the length of `{DIR}`.
      command.replace(at, 5, dir_);
    }
    return run_tool(command);
  }

  // Every name in the folder but err.txt, sorted, one per line.
  std::string listing() const {
    std::string names;
    // err.txt is left out because `run_tool` creates it in the same folder on each run. Plain `ls`
    // skips names starting with a dot and sorts by the locale, so the expected strings need '.'
    // and '_' to sort before letters. An empty folder gives an empty string, and so does a failed
    // popen.
    FILE* list = popen(("ls '" + dir_ + "' | grep -v '^err.txt$'").c_str(), "r");
    // A line longer than the buffer arrives in pieces, which are appended in order, so long names
    // still come out whole.
    char buffer[256];
    while (list != nullptr && std::fgets(buffer, sizeof buffer, list) != nullptr) names += buffer;
    // pclose must not be given a null stream.
    if (list != nullptr) pclose(list);
    return names;
  }
};

// `name` becomes the last part of the test's name, so it has to be unique within its suite and
// made of letters, digits or underscores.
struct ToolCase {
  const char* name;
  std::string command;  // the tool and its arguments
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

// The tool's path goes into the shell command unquoted, so it must not contain spaces.
std::string usage_of(const char* tool) { return std::string(tool) + " --help"; }

class HelpOfEveryTool : public ToolFiles, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(HelpOfEveryTool, PrintsTheUsageAndExitsZero) {
  const std::string out = path("out.txt");
  // `run_tool` adds its own `2>` after this, so the usage lands in out.txt and errors in err.txt,
  // and the two can be checked apart.
  const ToolRun r = run_tool(GetParam().command + " > '" + out + "'");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  // With a start position of 0, rfind can match at index 0 alone, which makes this a "starts with"
  // check.
  EXPECT_EQ(read(out).rfind("usage: ", 0), 0u) << read(out);
}

// The last case puts `-h` after two ordinary arguments: help has to win even then, with status 0
// and nothing on standard error.
INSTANTIATE_TEST_SUITE_P(
    Tools, HelpOfEveryTool,
    ::testing::Values(ToolCase{"FontPack", usage_of(FONT_PACK_PATH)},
                      ToolCase{"FontImport", usage_of(FONT_IMPORT_PATH)},
                      ToolCase{"TextFontImport", usage_of(TEXT_FONT_IMPORT_PATH)},
                      ToolCase{"ImagePack", usage_of(IMAGE_PACK_PATH)},
                      ToolCase{"PbmPack", usage_of(PBM_PACK_PATH)},
                      ToolCase{"FontSheet", usage_of(FONT_SHEET_PATH)},
                      ToolCase{"DitherSheet", usage_of(DITHER_SHEET_PATH)},
                      ToolCase{"ShapeGallery", usage_of(SHAPE_GALLERY_PATH)},
                      ToolCase{"AfterOtherArguments", std::string(IMAGE_PACK_PATH) + " a b -h"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct FolderCase {
  const char* name;
  std::string command;  // {DIR}/folder is a folder
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class FolderAsInput : public ToolFiles, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderAsInput, IsNamedAsAFolder) {
  // Without the folder the tool would meet a missing path instead, so the test stops here if it
  // can't be made.
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  const ToolRun r = run_in_folder(GetParam().command);
  EXPECT_EQ(r.status, 1);
  // Compared whole, so the path must be repeated as it was given and no second message may follow.
  EXPECT_EQ(r.errors, dir_ + "/folder: is a folder, not a file\n");
  EXPECT_EQ(listing(), "folder\n");
}

// The folder stands where the tool expects its input, and the outputs are new names in the same
// test folder, so a file created before the refusal would show up in the listing.
INSTANTIATE_TEST_SUITE_P(
    Tools, FolderAsInput,
    ::testing::Values(
        FolderCase{"ImagePack", std::string(IMAGE_PACK_PATH) + " {DIR}/folder {DIR}/out"},
        FolderCase{"FontImport", std::string(FONT_IMPORT_PATH) + " {DIR}/folder {DIR}/out.font"},
        FolderCase{"TextFontImport",
                   std::string(TEXT_FONT_IMPORT_PATH) + " {DIR}/folder {DIR}/out.tfont --size 12"},
        FolderCase{"FontPack",
                   std::string(FONT_PACK_PATH) + " {DIR}/folder {DIR}/out.cpp {DIR}/out.h"},
        FolderCase{"PbmPack", std::string(PBM_PACK_PATH) + " {DIR}/folder name {DIR}/out.h"},
        FolderCase{"DitherSheet", std::string(DITHER_SHEET_PATH) + " {DIR}/folder {DIR}/out.png"},
        FolderCase{"FontSheet",
                   std::string(FONT_SHEET_PATH) + " --bdf {DIR}/folder {DIR}/out.png"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct OverwriteCase {
  const char* name;
  // A plain file name other than "link", which the test takes for itself.
  const char* input;  // written with `contents` before the run
  const char* contents;
  std::string command;
  // Kept without the folder, which isn't known yet when the cases are built; the test therefore
  // searches for it inside the message.
  const char* said;  // the refusal, after "{DIR}/"
};

void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << c.name; }

class OutputOverInput : public ToolFiles, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OutputOverInput, IsRefusedAndTheInputKept) {
  const OverwriteCase& c = GetParam();
  write(c.input, c.contents);
  // A hard link is a second name for the same file, so comparing paths as text would not reveal
  // it. It needs the input to exist already, and it is made for all cases, including those whose
  // command doesn't use it.
  ASSERT_EQ(link(path(c.input).c_str(), path("link").c_str()), 0);
  const ToolRun r = run_in_folder(c.command);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find(c.said), std::string::npos) << r.errors;
  EXPECT_EQ(read(path(c.input)), c.contents);
  // A std::string, so that `<` below compares characters and not addresses. It puts the two names
  // in the order of `ls`: "in.bdf" comes before "link", "src.png" after it.
  const std::string input = c.input;
  EXPECT_EQ(listing(), input < "link" ? input + "\nlink\n" : "link\n" + input + "\n")
      << "nothing else is written";
}

// ImagePackHeader collides through a derived name: the output prefix `o_t` yields `o_t.h`, which
// is the input. In ImagePackThroughAnotherSpelling the shell expands `$(basename ...)`, so for a
// folder /tmp/x the preview path becomes /tmp/x/./../x/src.png.
INSTANTIATE_TEST_SUITE_P(
    Tools, OutputOverInput,
    ::testing::Values(
        OverwriteCase{
            "ImagePackPreview", "src.png", kPicture,
            std::string(IMAGE_PACK_PATH) + " {DIR}/src.png {DIR}/o --preview {DIR}/src.png",
            "/src.png: is the same file as the input"},
        OverwriteCase{"ImagePackHeader", "o_t.h", kPicture,
                      std::string(IMAGE_PACK_PATH) + " {DIR}/o_t.h {DIR}/o_t",
                      "/o_t.h: is the same file as the input"},
        OverwriteCase{"ImagePackThroughAnotherName", "src.png", kPicture,
                      std::string(IMAGE_PACK_PATH) + " {DIR}/src.png {DIR}/o --preview {DIR}/link",
                      "/link: is the same file as the input"},
        OverwriteCase{"ImagePackThroughAnotherSpelling", "src.png", kPicture,
                      std::string(IMAGE_PACK_PATH) +
                          " {DIR}/src.png {DIR}/o --preview {DIR}/./../" +
                          "$(basename {DIR})/src.png",
                      "/src.png: is the same file as the input"},
        OverwriteCase{"FontPack", "same.font", kFont,
                      std::string(FONT_PACK_PATH) + " {DIR}/same.font {DIR}/same.font {DIR}/same.h",
                      "/same.font: is the same file as the input"},
        OverwriteCase{
            "FontImport", "in.bdf", kBdf,
            std::string(FONT_IMPORT_PATH) + " {DIR}/in.bdf {DIR}/in.bdf --name x --missing blank",
            "/in.bdf: is the same file as the input"},
        OverwriteCase{"PbmPack", "in.pbm", kPicture,
                      std::string(PBM_PACK_PATH) + " {DIR}/in.pbm name {DIR}/link",
                      "/link: is the same file as the input"},
        OverwriteCase{"DitherSheet", "in.png", kPicture,
                      std::string(DITHER_SHEET_PATH) + " {DIR}/in.png {DIR}/in.png",
                      "/in.png: is the same file as the input"},
        OverwriteCase{"FontSheet", "in.bdf", kBdf,
                      std::string(FONT_SHEET_PATH) + " --bdf {DIR}/in.bdf {DIR}/link",
                      "/link: is the same file as the input"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ToolFiles, TwoOutputsAppearTogetherOrNotAtAll) {
  write("one.pbm", kPicture);
  write("other.pbm", kOtherPicture);
  // A normal first run, which leaves a valid pair, o_p.h and o_p.cpp, to be preserved.
  ASSERT_EQ(
      run_tool(std::string(IMAGE_PACK_PATH) + " '" + path("one.pbm") + "' '" + path("o_p") + "'")
          .status,
      0);
  const std::string header = read(path("o_p.h"));
  // The source cannot be put in place: neither output changes.
  ASSERT_EQ(std::remove(path("o_p.cpp").c_str()), 0);
  // A folder under the source's name blocks that output while the header could still be written.
  ASSERT_EQ(mkdir(path("o_p.cpp").c_str(), 0755), 0);
  // Uses the other picture, since a repeat of the first could rewrite the header with the same
  // bytes and go unnoticed.
  const ToolRun r =
      run_tool(std::string(IMAGE_PACK_PATH) + " '" + path("other.pbm") + "' '" + path("o_p") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, path("o_p.cpp") + ": is a folder; an output must be a file\n");
  EXPECT_EQ(read(path("o_p.h")), header);
  // Here o_p.cpp is the folder made above; a temporary left behind by the refused run would add a
  // name.
  EXPECT_EQ(listing(), "o_p.cpp\no_p.h\none.pbm\nother.pbm\n");
}

TEST_F(ToolFiles, AUsersFilesNamedLikeTemporariesAreLeftAlone) {
  write("one.pbm", kPicture);
  write("digits.font", kFont);
  // These are the names of the four outputs below with `.tmp` added, put in place before the tools
  // run.
  for (const char* mine : {"o.h.tmp", "o.cpp.tmp", "f.cpp.tmp", "f.h.tmp"}) write(mine, "mine");
  ASSERT_EQ(
      run_tool(std::string(IMAGE_PACK_PATH) + " '" + path("one.pbm") + "' '" + path("o") + "'")
          .status,
      0);
  // This tool is given both output names in full, while the image tool derives its two from the
  // prefix `o`.
  ASSERT_EQ(run_tool(std::string(FONT_PACK_PATH) + " '" + path("digits.font") + "' '" +
                     path("f.cpp") + "' '" + path("f.h") + "'")
                .status,
            0);
  // A refused run as well.
  EXPECT_EQ(
      run_tool(std::string(IMAGE_PACK_PATH) + " '" + path("digits.font") + "' '" + path("o") + "'")
          .status,
      1);
  // Checked after all three runs, so neither a success nor a refusal may have overwritten or
  // removed them.
  for (const char* mine : {"o.h.tmp", "o.cpp.tmp", "f.cpp.tmp", "f.h.tmp"}) {
    EXPECT_EQ(read(path(mine)), "mine") << mine;
  }
  // Two inputs, four outputs and the four `.tmp` files: the refused run has neither removed the
  // earlier o.cpp and o.h nor left a name of its own.
  EXPECT_EQ(
      listing(),
      "digits.font\nf.cpp\nf.cpp.tmp\nf.h\nf.h.tmp\no.cpp\no.cpp.tmp\no.h\no.h.tmp\none.pbm\n");
}

}  // namespace
