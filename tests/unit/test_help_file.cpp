// Help files: how their text is read and where they are found.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "user/help/help_file.h"

namespace {

using win16::user::find_help_file;
using win16::user::parse_help_text;

TEST(HelpText, TitleHeadingsAndParagraphsJoinedAcrossLines) {
    // The first line with text is the title, "# " starts a heading, and a blank line or heading
    // ends a paragraph. The tab becomes a space, trailing spaces go, and the control character
    // leaves a single space before "opens".
    auto doc = parse_help_text("\n  \nPictavo Help\n\n# Taking\nfirst line\nsecond\tline  \n\nnext\r\n# Keys\nF1\x01 opens");
    EXPECT_EQ(doc.title, "Pictavo Help");
    // An assertion that stops the test, because the lines below index all five blocks.
    ASSERT_EQ(doc.blocks.size(), 5u);
    EXPECT_TRUE(doc.blocks[0].heading);
    EXPECT_EQ(doc.blocks[0].text, "Taking");
    EXPECT_FALSE(doc.blocks[1].heading);
    EXPECT_EQ(doc.blocks[1].text, "first line second line");
    EXPECT_EQ(doc.blocks[2].text, "next");  // the carriage return is dropped
    EXPECT_EQ(doc.blocks[3].text, "Keys");
    EXPECT_EQ(doc.blocks[4].text, "F1 opens");
}

TEST(HelpText, EmptyTextHasNoTitleAndNoBlocks) {
    auto doc = parse_help_text("");
    EXPECT_TRUE(doc.title.empty());
    EXPECT_TRUE(doc.blocks.empty());
}

class HelpFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/help-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the test reads it.
        std::ofstream(dir + "/pictavo.hlp") << "Title\n";
        // A folder with a help file's name, to show that a matching name alone is not enough.
        mkdir((dir + "/FOLDER.HLP").c_str(), 0700);
    }
    void TearDown() override {
        // rmdir only removes empty folders, so the contents go first.
        unlink((dir + "/pictavo.hlp").c_str());
        rmdir((dir + "/FOLDER.HLP").c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(HelpFolder, FindsTheNameInEitherCaseAndRefusesWhatIsNotAFileOfTheFolder) {
    // The first folder does not exist; the search must move on to the next.
    std::vector<std::string> folders{"/nonexistent-folder", dir};
    EXPECT_EQ(find_help_file("PICTAVO.HLP", folders), dir + "/pictavo.hlp");
    EXPECT_EQ(find_help_file(dir + "/pictavo.hlp", {}), dir + "/pictavo.hlp");  // absolute
    // Names with a folder part are refused along with missing, empty and dot names; only a plain
    // name or an absolute path finds a file.
    for (const char* name : {"MISSING.HLP", "FOLDER.HLP", "../pictavo.hlp", "sub/PICTAVO.HLP", "", ".", ".."})
        EXPECT_FALSE(find_help_file(name, folders)) << name;
}

TEST_F(HelpFolder, LoadsTheFileAndNotAFolder) {
    auto doc = win16::user::load_help_file(dir + "/pictavo.hlp");
    // Stops here on failure, as the next line dereferences the result.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, "Title");
    EXPECT_FALSE(win16::user::load_help_file(dir + "/FOLDER.HLP"));
    EXPECT_FALSE(win16::user::load_help_file(dir + "/none"));
}

}  // namespace
