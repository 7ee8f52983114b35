// The Save dialog's handling of names from outside: patterns over UTF-8 names, the conversion
// between the file system's UTF-8 and the dialog's Windows-1252, and the mounts table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commdlg/folder_listing.h"
#include "commdlg/path_text.h"
#include "commdlg/volumes.h"

namespace {

using namespace win16::commdlg;

TEST(CommDlgNames, PatternsMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"a.bmp", "*.BMP", true},
        {"B.BMP", "*.BMP", true},
        {"b.bmp.txt", "*.BMP", false},
        {"bmp", "*.BMP", false},
        {".bmp", "*.BMP", true},
        {"photo.jpeg", "*.jp?g", true},
        {"photo.jpg", "*.jp?g", false},
        {"\xC3\x89T\xC3\x89.bmp", "\xC3\xA9t\xC3\xA9.*", true},  // ÉTÉ.bmp, été.*: Latin-1 letters fold
        {"\xC3\xA9.bmp", "?.bmp", true},                          // one character, two bytes
        {"\xFF.bmp", "?.bmp", true},                              // a stray byte is a character too
        {"\xFF.bmp", "\xC3\xBF.bmp", false},                      // and not the letter it would be in Latin-1
        {"noext", "*.*", true},
        {"aaaa", "*a*a*a*a*", true},
        {"aaa", "*a*a*a*a*", false},
        {"", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matches_pattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    EXPECT_EQ(split_patterns(" *.BMP; *.DIB ;;"), (std::vector<std::string>{"*.BMP", "*.DIB"}));
    EXPECT_TRUE(matches_any("x.dib", split_patterns("*.BMP;*.DIB")));
}

TEST(CommDlgNames, NamesShowInWindows1252AndWhatCannotShowIsAQuestionMark) {
    struct Case {
        std::string utf8;
        std::string shown;
        bool exact;
    };
    const Case cases[] = {
        {"plain name.bmp", "plain name.bmp", true},
        {"caf\xC3\xA9 'quoted' \"too\".bmp", "caf\xE9 'quoted' \"too\".bmp", true},
        {"\xE2\x82\xAC", "\x80", true},              // the euro sign has its Windows-1252 byte
        {"\xE6\x97\xA5.bmp", "?.bmp", false},        // CJK: not in Windows-1252
        {"tab\there", "tab?here", false},            // control characters never show
        {"bad\xFF\xFE.bmp", "bad??.bmp", false},     // malformed bytes, one mark each
        {"\xC0\xAF", "??", false},                   // an overlong '/' is not a slash
        {"\xED\xA0\x80", "???", false},              // nor is an encoded surrogate anything
    };
    for (const Case& c : cases) {
        bool exact = !c.exact;
        EXPECT_EQ(to_display(c.utf8, &exact), c.shown) << c.utf8;
        EXPECT_EQ(exact, c.exact) << c.utf8;
        if (c.exact) {
            EXPECT_EQ(from_display(c.shown), c.utf8) << "back again";
        }
    }
    EXPECT_TRUE(has_control_characters("a\x01"));
    EXPECT_FALSE(has_control_characters("caf\xE9"));
}

TEST(CommDlgNames, PathsSplitAndJoin) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {{"/a/b", "/a", "b"}, {"/b", "/", "b"}, {"b", "", "b"}, {"a/", "a", ""}, {"/", "/", ""}};
    for (const Case& c : cases) {
        PathParts parts = split_path(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
    EXPECT_EQ(join_path("/", "x"), "/x");
    EXPECT_EQ(join_path("/a", "x"), "/a/x");
    EXPECT_EQ(join_path("/a", "/abs"), "/abs");
}

TEST(CommDlgNames, RemovableVolumesComeFromTheMountTable) {
    const std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdb1 /media/USB\\040STICK vfat rw 0 0\n"
        "/dev/sdc1 /media/ann/Photos ext4 rw 0 0\n"
        "/dev/sdd1 /media/bob/Other ext4 rw 0 0\n"       // another user's
        "/dev/sde1 /run/media/ann/Backup ext4 rw 0 0\n"
        "/dev/sdf1 /mnt/data ext4 rw 0 0\n"
        "/dev/sdf1 /mnt/data ext4 rw 0 0\n"              // mounted twice: listed once
        "tmpfs /mnt/deep/inside/here tmpfs ro 0 0\n"     // too deep to be a volume of its own
        "proc /proc proc rw 0 0\n"
        "/dev/x /media/../etc ext4 rw 0 0\n"
        "garbage-without-fields\n"
        "/dev/sdg1 /media/back\\134slash vfat rw 0 0";   // no final newline
    EXPECT_EQ(removable_mount_points(table, "ann"),
              (std::vector<std::string>{"/media/USB STICK", "/media/ann/Photos", "/run/media/ann/Backup", "/mnt/data",
                                        "/media/back\\slash"}));
    EXPECT_EQ(removable_mount_points(table, "ann", 2).size(), 2u);

    std::vector<Volume> volumes = find_volumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0].path, "/");
    EXPECT_EQ(volumes[0].kind, Volume::Kind::Root);
}

}  // namespace
