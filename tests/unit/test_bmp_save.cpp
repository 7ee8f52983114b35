// SaveDIB: a standard BMP file, written whole or not at all. A failure of any step (creating,
// writing, a full disk, replacing) leaves the old file byte for byte and no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>

#include "bmp_read.h"
#include "bmp_write.h"
#include "error_codes.h"
#include "imaging.h"
#include "scoped_system.h"
#include "test_dib_support.h"

using dib_test::Bitmap;
using dib_test::Dib;
using dib_test::ScratchDisk;
using dib_test::TempFolder;

namespace {

Dib make_dib(int width, int height, int bits, uint32_t compression = BI_RGB) {
    Bitmap bitmap(dib_test::screenshot(width, height, bits == 24 ? 200 : 16));
    return Dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(bits), compression, HPALETTE()));
}

WORD save(const Dib& dib, std::string path) { return SaveDIB(dib.get(), path.data()); }

mode_t permissions_of(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

const std::vector<uint8_t> kOldContents = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e', 0, 1, 2, 3};

}  // namespace

// The file is the packed DIB behind an exact file header; a new file gets the permissions the
// umask gives, a replaced one keeps its own.
TEST(SaveDib, WritesAStandardFileAndReplacesAnOldOne) {
    win16::testing::ScopedSystem sys(640, 480);
    TempFolder folder;
    for (auto [bits, compression] : {std::pair{8, BI_RLE8}, std::pair{4, BI_RLE4}, std::pair{1, BI_RGB}, std::pair{24, BI_RGB}}) {
        Dib dib = make_dib(45, 31, bits, compression);
        ASSERT_TRUE(dib);
        std::string path = folder.file("picture.bmp");
        ::unlink(path.c_str());
        mode_t mask = ::umask(027);
        WORD code = save(dib, path);
        ::umask(mask);
        ASSERT_EQ(code, kapt::kDibOk);
        EXPECT_EQ(permissions_of(path), 0640u);

        kapt::MemorySink expected;
        std::string error;
        ASSERT_TRUE(kapt::write_bmp_file(dib.bytes(), expected, error)) << error;
        auto file = dib_test::read_file(path);
        EXPECT_EQ(file, expected.bytes);
        ASSERT_GE(file.size(), 54u);
        kapt::DecodedDib decoded;
        ASSERT_TRUE(kapt::read_bmp_file(file, decoded, error)) << error;
        EXPECT_EQ(kapt::read_u32(file.data() + 2), file.size()) << "bfSize";
        EXPECT_EQ(kapt::read_u32(file.data() + 10), 54 + 4 * decoded.colours.size()) << "bfOffBits";
        EXPECT_FALSE(decoded.facts.inexact_file_header);

        // Replacing: the new contents, the old permissions, nothing else in the folder.
        ASSERT_TRUE(dib_test::write_file(path, kOldContents));
        ::chmod(path.c_str(), 0604);
        ASSERT_EQ(save(dib, path), kapt::kDibOk);
        EXPECT_EQ(dib_test::read_file(path), expected.bytes);
        EXPECT_EQ(permissions_of(path), 0604u);
        EXPECT_EQ(dib_test::folder_entries(folder.path()), std::vector<std::string>{"picture.bmp"});
    }
    // A name without a folder goes to the current one.
    Dib dib = make_dib(3, 3, 4);
    char cwd[4096];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    WORD code = save(dib, "bare.bmp");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(code, kapt::kDibOk);
    EXPECT_FALSE(dib_test::read_file(folder.file("bare.bmp")).empty());
}

// Refusals before anything is written, and a target that cannot be replaced.
TEST(SaveDib, RefusesWithACodeAndLeavesNothingBehind) {
    win16::testing::ScopedSystem sys(640, 480);
    TempFolder folder;
    Dib good = make_dib(20, 10, 8, BI_RLE8);

    HGLOBAL garbage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    Dib garbage_dib(garbage);
    auto cut_bytes = good.bytes();
    HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(cut_bytes.size() - 1));  // the stream loses its end
    std::memcpy(GlobalLock(cut), cut_bytes.data(), cut_bytes.size() - 1);
    GlobalUnlock(cut);
    Dib cut_dib(cut);

    ASSERT_EQ(::mkdir(folder.file("a-folder").c_str(), 0755), 0);
    ASSERT_TRUE(dib_test::write_file(folder.file("a-folder/inside"), kOldContents));

    struct Case {
        const char* name;
        HDIB dib;
        const char* path;  // null: a null pointer
        WORD code;
    };
    std::string missing = folder.file("no-such-folder/picture.bmp"), into_folder = folder.file("a-folder"),
                ends_in_slash = folder.file("picture/"), fine = folder.file("picture.bmp"),
                too_long = folder.path() + "/" + std::string(5000, 'x');
    const Case cases[] = {
        {"no DIB", HDIB(), fine.c_str(), kapt::kDibBadDib},
        {"a block that is no DIB", garbage_dib.get(), fine.c_str(), kapt::kDibBadDib},
        {"a DIB cut short", cut_dib.get(), fine.c_str(), kapt::kDibBadDib},
        {"null path", good.get(), nullptr, kapt::kDibBadPath},
        {"empty path", good.get(), "", kapt::kDibBadPath},
        {"path naming a folder by its slash", good.get(), ends_in_slash.c_str(), kapt::kDibBadPath},
        {"path too long", good.get(), too_long.c_str(), kapt::kDibBadPath},
        {"missing folder", good.get(), missing.c_str(), kapt::kDibCannotCreate},
        {"target is a folder", good.get(), into_folder.c_str(), kapt::kDibCannotReplace},
    };
    for (const Case& c : cases) {
        std::string path = c.path ? c.path : "";
        EXPECT_EQ(SaveDIB(c.dib, c.path ? path.data() : nullptr), c.code) << c.name;
        EXPECT_EQ(dib_test::folder_entries(folder.path()), std::vector<std::string>{"a-folder"}) << c.name;
    }
    EXPECT_EQ(dib_test::read_file(folder.file("a-folder/inside")), kOldContents);
}

// A folder nobody may write in: as an ordinary user a folder without write permission; as root,
// who writes anywhere, a tmpfs mounted read-only.
TEST(SaveDib, ReadOnlyFolderLeavesTheOldFile) {
    win16::testing::ScopedSystem sys(640, 480);
    Dib dib = make_dib(30, 20, 24);
    TempFolder plain;
    std::string target = plain.file("old.bmp");
    ASSERT_TRUE(dib_test::write_file(target, kOldContents));
    ASSERT_EQ(::chmod(plain.path().c_str(), 0500), 0);
    if (::access(plain.path().c_str(), W_OK) != 0) {
        EXPECT_EQ(save(dib, target), kapt::kDibCannotCreate);
        EXPECT_EQ(dib_test::read_file(target), kOldContents);
        EXPECT_EQ(dib_test::folder_entries(plain.path()), std::vector<std::string>{"old.bmp"});
        return;
    }
    ScratchDisk disk("size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "running as root and " << disk.why();
    target = disk.file("old.bmp");
    ASSERT_TRUE(dib_test::write_file(target, kOldContents));
    ASSERT_TRUE(disk.make_read_only()) << std::strerror(errno);
    ASSERT_NE(::access(disk.path().c_str(), W_OK), 0) << "the folder must refuse even root";
    EXPECT_EQ(save(dib, target), kapt::kDibCannotCreate);
    EXPECT_EQ(dib_test::read_file(target), kOldContents);
    EXPECT_EQ(dib_test::folder_entries(disk.path()), std::vector<std::string>{"old.bmp"});
}

// A disk that fills up while the file is written: the old file stays, the half-written
// temporary file goes.
TEST(SaveDib, FullDiskLeavesTheOldFile) {
    win16::testing::ScopedSystem sys(640, 480);
    ScratchDisk disk("size=64k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    Dib dib = make_dib(200, 150, 24);  // about 90 KB
    ASSERT_GT(dib.bytes().size(), 64u * 1024);
    std::string target = disk.file("old.bmp");
    ASSERT_TRUE(dib_test::write_file(target, kOldContents));
    EXPECT_EQ(save(dib, target), kapt::kDibDiskFull);
    EXPECT_EQ(dib_test::read_file(target), kOldContents);
    EXPECT_EQ(dib_test::folder_entries(disk.path()), std::vector<std::string>{"old.bmp"});
    // The same picture fits once made small enough: the disk itself works.
    Dib small = make_dib(40, 30, 24);
    EXPECT_EQ(save(small, target), kapt::kDibOk);
}
