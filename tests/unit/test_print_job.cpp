// PrintDibJob without a print system: typing slips in the factors and bad pictures are told
// before the printer is asked anything, each with its own code and words; a missing or stalled
// CUPS is an error after a few seconds at most, never a hang nor a silent success.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <set>

#include "error_codes.h"
#include "imaging.h"
#include "scoped_system.h"
#include "test_print_support.h"

namespace {

class PrintJobTest : public ::testing::Test {
protected:
    win16::testing::ScopedSystem system_;
    dib_test::TempFolder folder_;
    std::string missing_ = folder_.file("no-such-cups.sock");
    print_test::ScopedEnv server_{"CUPS_SERVER", missing_.c_str()};

    dib_test::Dib picture() {
        dib_test::Bitmap bitmap(dib_test::blank(64, 48, 0x336699));
        return dib_test::Dib(MakeDib(bitmap.get(), HPALETTE()));
    }
};

// A scheduler that takes the connection and never says a word.
class SilentScheduler {
public:
    explicit SilentScheduler(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 4) == 0;
    }
    ~SilentScheduler() {
        if (fd_ >= 0) close(fd_);
    }
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;
    bool listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

}  // namespace

TEST_F(PrintJobTest, TellsBadRequestsApartBeforeAskingThePrinter) {
    dib_test::Dib dib = picture();
    ASSERT_TRUE(dib);
    char name[] = "Entire screen";
    struct Case {
        WORD mode, x, y;
        WORD expected;
    } cases[] = {
        {3, 0, 0, kapt::kDibBadScale},      {3, 0, 2, kapt::kDibBadScale},      {3, 2, 0, kapt::kDibBadScale},
        {3, 0xFFFE, 1, kapt::kDibBadScale},  // -2 as typed, after the reduction to 16 bits
        {3, 0x8000, 0x8000, kapt::kDibBadScale},
        {0, 0, 0, kapt::kDibBadPrintMode},  {4, 1, 1, kapt::kDibBadPrintMode},
        // Good requests reach the printer, which is not there.
        {1, 0, 0, kapt::kDibPrintUnavailable}, {2, 0, 0, kapt::kDibPrintUnavailable},
        {3, 1, 1, kapt::kDibPrintUnavailable}, {3, 0x7FFF, 0x7FFF, kapt::kDibPrintUnavailable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintDibJob(dib.get(), c.mode, c.x, c.y, name), c.expected)
            << "mode " << c.mode << " factors " << c.x << "," << c.y;
}

TEST_F(PrintJobTest, RefusesWhatIsNoPicture) {
    char name[] = "x";
    EXPECT_EQ(PrintDibJob(HDIB(), 1, 0, 0, name), kapt::kDibBadDib);
    HGLOBAL junk = GlobalAlloc(GHND, 16);  // zeros: no header
    EXPECT_EQ(PrintDibJob(junk, 1, 0, 0, name), kapt::kDibBadDib);
    GlobalFree(junk);
    dib_test::Dib dib = picture();
    EXPECT_EQ(PrintDibJob(dib.get(), 1, 0, 0, nullptr), kapt::kDibPrintUnavailable) << "no name is no crash";
}

TEST_F(PrintJobTest, GivesUpOnASchedulerThatNeverAnswers) {
    std::string path = folder_.file("silent.sock");
    SilentScheduler silent(path);
    ASSERT_TRUE(silent.listening());
    print_test::ScopedEnv server("CUPS_SERVER", path.c_str());
    dib_test::Dib dib = picture();
    char name[] = "stalled";
    EXPECT_EQ(PrintDibJob(dib.get(), 1, 0, 0, name), kapt::kDibPrintUnavailable);
    EXPECT_EQ(GetPrintError(), PRERR_NOSERVER);
}

TEST(PrintErrors, EveryPrintCodeHasWordsOfItsOwn) {
    const WORD codes[] = {kapt::kDibNoPrinter, kapt::kDibPrinterRefused, kapt::kDibPrintCancelled,
                          kapt::kDibPrintUnavailable, kapt::kDibBadScale, kapt::kDibBadPrintMode};
    std::set<std::string> texts;
    for (WORD code : codes) texts.insert(kapt::dib_error_text(code));
    texts.insert(kapt::dib_error_text(9999));
    EXPECT_EQ(texts.size(), std::size(codes) + 1);
    EXPECT_STREQ(kapt::dib_error_text(kapt::kDibBadScale), "The scale factors must be whole numbers from 1 upward.");
}
