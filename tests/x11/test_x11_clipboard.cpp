// The CLIPBOARD selection on a real X server: xclip pastes exactly what was offered, small and by
// INCR; several transfers run at once; requestors that vanish, fall silent or send nonsense cost
// nothing; losing the selection drops the data; at the end a clipboard manager is handed the data,
// and what no manager keeps is served by a process of ours until another program owns the clipboard.
// Pillow (/usr/bin/python3) makes the offered PNG and BMP and decodes what is pasted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "x11_test_support.h"

// Handed to posix_spawnp so that xclip inherits our environment, DISPLAY included, and connects to
// the same X server as the driver.
extern char** environ;

namespace {

using namespace x11_test;
using win16::driver::x11::ClipboardServer;
using win16::driver::x11::X11DisplayDriver;
using Bytes = std::vector<uint8_t>;

// Milliseconds on a clock that does not jump when the system time is set, so deadlines computed
// from it hold.
uint64_t steady_ms() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/pictavo-clip.XXXXXX";
        // The path stays empty when no directory could be made, and the destructor then runs no rm
        // at all.
        if (mkdtemp(name)) path_ = name;
    }
    ~TempDir() {
        if (!path_.empty()) run({"rm", "-rf", path_});
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

Bytes read_file(const std::string& path) {
    // A file that cannot be opened gives an empty result and no error, so callers check for
    // emptiness. The stream buffer iterators copy the bytes as they are, without skipping white
    // space.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes rgb_of(const std::vector<uint32_t>& pixels) {
    Bytes rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint32_t p : pixels) {
        // Takes 0xRRGGBB apart into R, G, B and ignores the top byte: 0x010203 becomes 1, 2, 3.
        // This is the layout of Pillow's 'RGB' rows, so the result can be compared with what
        // decode_with_pillow returns.
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    return rgb;
}

// A picture's PNG and BMP files as Pillow writes them.
struct Encoded {
    Bytes png, bmp;
};

Encoded encode_with_pillow(const std::vector<uint32_t>& pixels, int width, int height) {
    // The directory lives until the function returns, after both files have been read into memory.
    // Should Python fail, the files are missing and come back empty, which offer() then reports.
    TempDir dir;
    write_file(dir.file("raw"), rgb_of(pixels));
    const char* script =
        "import sys\nfrom PIL import Image\n"
        "d, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
        "im = Image.frombytes('RGB', (w, h), open(d + '/raw', 'rb').read())\n"
        "im.save(d + '/p.png', compress_level=1)\nim.save(d + '/p.bmp')\n";
    // file("") is the directory with a slash at its end; the slash is cut off below because the
    // script adds its own.
    const std::string base = dir.file("");
    EXPECT_EQ(run({"/usr/bin/python3", "-c", script, base.substr(0, base.size() - 1),
                   std::to_string(width), std::to_string(height)}),
              0);
    return Encoded{read_file(dir.file("p.png")), read_file(dir.file("p.bmp"))};
}

// What Pillow decodes from an image file's bytes: RGB rows, or nothing when it cannot.
Bytes decode_with_pillow(const Bytes& file) {
    TempDir dir;
    write_file(dir.file("in"), file);
    const char* script =
        "import sys\nfrom PIL import Image\n"
        "open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())\n";
    // Pillow raises an exception on a picture it cannot read, Python then exits with a non-zero
    // status, and the empty result matches no real picture.
    if (run({"/usr/bin/python3", "-c", script, dir.file("in"), dir.file("out")}) != 0) return {};
    return read_file(dir.file("out"));
}

// Serves the driver's X events (it answers the clipboard's requestors) while waiting for another
// file descriptor, until done() or the patience runs out.
bool serve_until(X11DisplayDriver& driver, int other_fd, const std::function<bool()>& done) {
    // The driver runs in this same thread, so another program's request goes unanswered unless the
    // driver is pumped here. The order is pump, test done(), then check the time, so done() is
    // tested at least once and also after the last wait.
    const uint64_t deadline = steady_ms() + kPatienceMs;
    for (;;) {
        driver.wait(driver.now_ms());  // handles what has arrived, without blocking
        // The driver's own events are of no interest here; they are taken out and dropped.
        while (driver.next_event()) {
        }
        if (done()) return true;
        const uint64_t now = steady_ms();
        if (now >= deadline) return false;
        // Sleeps until either connection has something to read or the remaining time is over. With
        // other_fd at -1 only the first entry is passed to poll.
        pollfd fds[2] = {{driver.connection_fd(), POLLIN, 0}, {other_fd, POLLIN, 0}};
        poll(fds, other_fd >= 0 ? 2 : 1, static_cast<int>(deadline - now));
    }
}

struct Paste {
    // Stays -1 when xclip could not be started or did not exit by itself, which no real exit
    // status equals.
    int exit_code = -1;
    Bytes output;
};

// Runs xclip -selection clipboard -t TARGET -o, serving it meanwhile.
Paste paste_with_xclip(X11DisplayDriver& driver, const std::string& target) {
    Paste paste;
    int out[2];
    // Close-on-exec keeps both pipe ends out of xclip. The copy that dup2 puts on its standard
    // output does not carry the flag and is the one end it keeps.
    if (pipe2(out, O_CLOEXEC) != 0) return paste;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> argv{"xclip", "-selection", "clipboard", "-t", target, "-o"};
    std::vector<char*> args;
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn; the
    // list ends with a null as exec requires.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go, or the pipe would stay open after xclip exits and the
    // read below would never report its end.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return paste;
    }
    // The read loop has to come back when the pipe is empty for the moment. A blocking read would
    // stop the driver from serving the data xclip is waiting for, and both would hang.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    bool ended = false;
    serve_until(driver, out[0], [&] {
        uint8_t buffer[65536];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) paste.output.insert(paste.output.end(), buffer, buffer + n);
        // Zero means xclip closed its output; -1 means nothing to read just now, so the serving
        // goes on.
        ended = n == 0;
        return ended;
    });
    close(out[0]);
    // When the patience ran out xclip may still be waiting for an answer, and waitpid would then
    // block without end.
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    paste.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return paste;
}

// Another program asking for the clipboard step by step, to stop wherever a test wants.
class Requestor {
public:
    // PropertyChangeMask brings the PropertyNotify events that pace an INCR transfer. The XSync
    // makes sure the server has created the window before its id reaches the driver over another
    // connection.
    Requestor() : window_(client_.create_window(Rect{0, 0, 1, 1}, 0, PropertyChangeMask)) {
        XSync(client_.display(), False);
    }
    Display* display() const { return client_.display(); }
    Window window() const { return window_; }
    Atom atom(const char* name) const { return client_.atom(name); }

    // Asks for target into property; the answer's property (None when refused).
    std::optional<Atom> convert(X11DisplayDriver& driver, const char* target, const char* property,
                                const char* selection = "CLIPBOARD") {
        // Two failures are told apart: an empty optional means no answer came in time, an optional
        // holding None means the owner refused. Comparing with the expected atom fails on both.
        XConvertSelection(display(), atom(selection), atom(target), atom(property), window_, CurrentTime);
        XFlush(display());
        auto notify = wait(driver, [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window_;
        });
        if (!notify) return std::nullopt;
        return notify->xselection.property;
    }

    struct Value {
        // An absent property leaves the type None and the bytes empty. With format 32 the bytes
        // are those of an array of long, as Xlib delivers it.
        Atom type = 0;
        int format = 0;
        Bytes bytes;
    };
    // Reads (and deletes, which asks an INCR owner for more) the property.
    Value take(Atom property) {
        Value value;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 1 << 24 allows 64 MiB and the whole value comes in
        // one call. That matters because the server deletes the property only when nothing of it
        // remains unread.
        XGetWindowProperty(display(), window_, property, 0, 1 << 24, True, AnyPropertyType,
                           &value.type, &value.format, &items, &remaining, &data);
        if (data) {
            // Xlib returns format 32 items as longs, 8 bytes each on a 64-bit system, although
            // they are 4 bytes on the wire.
            const size_t unit = value.format == 32 ? sizeof(long) : value.format / 8;
            value.bytes.assign(data, data + items * unit);
            XFree(data);
        }
        XFlush(display());
        return value;
    }
    // Waits until the owner wrote a new value of the property.
    bool wait_new_value(X11DisplayDriver& driver, Atom property) {
        // Our own reads delete the property and cause PropertyNotify events too, with state
        // PropertyDelete; these must not be taken for a new chunk.
        return wait(driver, [&](const XEvent& e) {
                   return e.type == PropertyNotify && e.xproperty.window == window_ &&
                          e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
               }).has_value();
    }
    // The rest of an INCR transfer whose announcement was just taken.
    Bytes finish_incr(X11DisplayDriver& driver, Atom property) {
        // Each take deletes the chunk, which asks the owner for the next, and a chunk of zero
        // length ends the transfer. A timeout returns nothing at all, not the part received, so a
        // comparison with the offered file fails.
        Bytes all;
        for (;;) {
            if (!wait_new_value(driver, property)) return {};
            Value chunk = take(property);
            if (chunk.bytes.empty()) return all;
            all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
        }
    }

    std::optional<XEvent> wait(X11DisplayDriver& driver, const std::function<bool(const XEvent&)>& wanted) {
        // Events that are not wanted are thrown away. So the PropertyNewValue of an INCR
        // announcement, which arrives before its SelectionNotify, is gone when convert() returns,
        // and the next one seen is the first chunk. Reading stops at a match, so later events stay
        // queued.
        std::optional<XEvent> found;
        serve_until(driver, ConnectionNumber(display()), [&] {
            // XPending also counts events that Xlib has already read into its own queue. Polling
            // the connection does not report those, so the queue is emptied before serve_until
            // sleeps.
            while (!found && XPending(display()) > 0) {
                XEvent event{};
                XNextEvent(display(), &event);
                if (wanted(event)) found = event;
            }
            return found.has_value();
        });
        return found;
    }

private:
    // Declared before window_, whose initializer creates the window through this client.
    OtherClient client_;
    Window window_;
};

class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        driver = open_driver();
        ASSERT_TRUE(driver);
    }
    void offer(int width, int height, uint32_t seed) {
        // The pixels and both files stay in the fixture, so tests compare pastes with the very
        // bytes the driver was given.
        pixels = pattern(width, height, seed);
        files = encode_with_pillow(pixels, width, height);
        ASSERT_FALSE(files.png.empty());
        ASSERT_FALSE(files.bmp.empty());
        ASSERT_TRUE(driver->offer_clipboard(files.png, files.bmp));
    }

    // Tests that act out the end of the program reset this pointer and go on without a driver.
    std::unique_ptr<X11DisplayDriver> driver;
    std::vector<uint32_t> pixels;
    Encoded files;
};

TEST_F(X11Clipboard, XclipPastesWhatWasOffered) {
    offer(37, 23, 1);
    EXPECT_TRUE(driver->clipboard().has_data());

    // xclip prints one atom name on each line, so the comparison below fixes the order of the list
    // as well as its content.
    const Paste targets = paste_with_xclip(*driver, "TARGETS");
    EXPECT_EQ(targets.exit_code, 0);
    EXPECT_EQ(std::string(targets.output.begin(), targets.output.end()),
              "TARGETS\nTIMESTAMP\nMULTIPLE\nimage/png\nimage/bmp\n");

    const struct {
        const char* target;
        const Bytes& expected;
    } formats[] = {{"image/png", files.png}, {"image/bmp", files.bmp}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.target);
        const Paste paste = paste_with_xclip(*driver, format.target);
        EXPECT_EQ(paste.exit_code, 0);
        EXPECT_EQ(paste.output, format.expected);
        // Equal bytes show a faithful transfer; decoding them shows besides that the offered file
        // really holds the picture we started from.
        EXPECT_EQ(decode_with_pillow(paste.output), rgb_of(pixels));
    }

    // What we do not have is refused: xclip fails and pastes nothing.
    for (const char* other : {"UTF8_STRING", "image/jpeg", "SAVE_TARGETS"}) {
        // SAVE_TARGETS is a request made to a clipboard manager, so an ordinary owner of the
        // clipboard refuses it like an unknown format.
        SCOPED_TRACE(other);
        const Paste paste = paste_with_xclip(*driver, other);
        EXPECT_NE(paste.exit_code, 0);
        EXPECT_TRUE(paste.output.empty());
    }
}

TEST_F(X11Clipboard, NothingToOfferIsRefused) {
    EXPECT_FALSE(driver->offer_clipboard({}, {}));
    EXPECT_FALSE(driver->clipboard().has_data());
}

// A full-HD picture of noise: neither encoding fits one request, both go by INCR.
TEST_F(X11Clipboard, AFullHdPicturePastesExactlyByIncr) {
    offer(1920, 1080, 7);
    // The pixels alone are 1920 x 1080 x 3 = 6,220,800 bytes, and noise hardly compresses. These
    // two assertions guard the premise: if the chunk size grew past a file, the test would no
    // longer exercise INCR for it.
    ASSERT_GT(files.png.size(), driver->clipboard().chunk_bytes());
    ASSERT_GT(files.bmp.size(), driver->clipboard().chunk_bytes());
    const Paste png = paste_with_xclip(*driver, "image/png");
    EXPECT_EQ(png.exit_code, 0);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both byte vectors on a failure.
    EXPECT_TRUE(png.output == files.png) << "pasted " << png.output.size() << " bytes";
    EXPECT_TRUE(decode_with_pillow(png.output) == rgb_of(pixels));
    const Paste bmp = paste_with_xclip(*driver, "image/bmp");
    EXPECT_TRUE(bmp.output == files.bmp) << "pasted " << bmp.output.size() << " bytes";
    EXPECT_EQ(driver->clipboard().transfers_running(), 0u);
}

TEST_F(X11Clipboard, SeveralIncrTransfersRunAtOnce) {
    // The BMP needs at least 800 x 600 x 3 = 1,440,000 bytes. The INCR type of both announcements
    // is checked below, so a rise in the chunk size shows up there.
    offer(800, 600, 3);
    Requestor first, second;
    const Atom first_property = first.atom("FIRST"), second_property = second.atom("SECOND");
    ASSERT_EQ(first.convert(*driver, "image/bmp", "FIRST"), first_property);
    ASSERT_EQ(second.convert(*driver, "image/png", "SECOND"), second_property);
    // Both transfers count as running from the announcement on, before either requestor has taken
    // anything.
    EXPECT_EQ(driver->clipboard().transfers_running(), 2u);

    // Taking the announcement deletes it, and that deletion is what lets the owner write the first
    // chunk.
    const auto first_announce = first.take(first_property);
    const auto second_announce = second.take(second_property);
    EXPECT_EQ(first_announce.type, first.atom("INCR"));
    EXPECT_EQ(second_announce.type, second.atom("INCR"));
    // Interleaved: a chunk for one, then the whole of the other, then the rest of the first.
    ASSERT_TRUE(first.wait_new_value(*driver, first_property));
    // This asks for the second chunk of the first transfer. While the other transfer runs to its
    // end, the notice of that chunk waits in the first client's own queue, and finish_incr picks
    // it up from there.
    Bytes first_bytes = first.take(first_property).bytes;
    EXPECT_EQ(second.finish_incr(*driver, second_property), files.png);
    const Bytes rest = first.finish_incr(*driver, first_property);
    first_bytes.insert(first_bytes.end(), rest.begin(), rest.end());
    EXPECT_EQ(first_bytes, files.bmp);
    // The owner must also see the deletion of the last, empty chunk or otherwise close its books:
    // no entry may remain once both requestors are done.
    EXPECT_EQ(driver->clipboard().transfers_running(), 0u);
}

// A requestor killed mid-transfer: its connection closes, its window goes, the transfer with it.
TEST_F(X11Clipboard, ARequestorThatVanishesMidTransferIsDropped) {
    offer(800, 600, 4);
    {
        // The inner block ends this requestor's life in the middle of the transfer, while the
        // driver and the offered data live on.
        Requestor doomed;
        const Atom property = doomed.atom("DOOMED");
        ASSERT_EQ(doomed.convert(*driver, "image/bmp", "DOOMED"), property);
        doomed.take(property);
        ASSERT_TRUE(doomed.wait_new_value(*driver, property));
        doomed.take(property);  // asks for the next chunk, then goes away
        // Makes sure the transfer was still open before the requestor goes; otherwise the wait for
        // zero below would prove nothing.
        ASSERT_EQ(driver->clipboard().transfers_running(), 1u);
    }
    // There is no second connection to watch any more, hence -1: the news of the vanished window
    // reaches the driver on its own connection.
    EXPECT_TRUE(serve_until(*driver, -1, [&] { return driver->clipboard().transfers_running() == 0; }))
        << "the transfer outlived its requestor";
    // Still serving others.
    EXPECT_EQ(paste_with_xclip(*driver, "image/png").output, files.png);
}

// A requestor that stops reading is given up once it has been silent for a while.
TEST_F(X11Clipboard, ASilentRequestorIsGivenUp) {
    offer(800, 600, 5);
    Requestor silent;
    // The announcement is never taken, so its deletion, which would start the chunks, does not
    // come.
    ASSERT_EQ(silent.convert(*driver, "image/bmp", "SILENT"), silent.atom("SILENT"));
    ClipboardServer& clipboard = driver->clipboard();
    // drop_silent is given the time as an argument, so the test passes times around the deadline
    // and does not have to wait for it. One millisecond earlier the transfer is kept, at the
    // deadline itself it is dropped.
    const auto due = clipboard.next_deadline();
    ASSERT_TRUE(due);
    clipboard.drop_silent(*due - 1);
    EXPECT_EQ(clipboard.transfers_running(), 1u);
    clipboard.drop_silent(*due);
    EXPECT_EQ(clipboard.transfers_running(), 0u);
    // With no transfer left there is nothing to wake up for.
    EXPECT_FALSE(clipboard.next_deadline());
}

// Requests are other programs' words: forged ones are refused without harm.
TEST_F(X11Clipboard, ForgedRequestsAreRefused) {
    offer(16, 16, 6);
    Requestor forger;
    Display* d = forger.display();
    // The forged events are addressed straight to the owner's window, so it is first confirmed to
    // be the driver's.
    const Window owner = XGetSelectionOwner(d, forger.atom("CLIPBOARD"));
    ASSERT_EQ(owner, driver->clipboard().window());

    // MULTIPLE's list must be atom pairs: a text property is refused.
    XChangeProperty(d, forger.window(), forger.atom("LIST"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("nonsense"), 8);
    const struct {
        const char* what;
        Atom selection, target, property;
        Time time;
    } forged[] = {
        {"another selection", XA_PRIMARY, forger.atom("image/png"), forger.atom("P"), CurrentTime},
        {"a time before we owned it", forger.atom("CLIPBOARD"), forger.atom("image/png"),
         forger.atom("P"), 1},
        {"MULTIPLE without a list", forger.atom("CLIPBOARD"), forger.atom("MULTIPLE"), None,
         CurrentTime},
        {"MULTIPLE with a text list", forger.atom("CLIPBOARD"), forger.atom("MULTIPLE"),
         forger.atom("LIST"), CurrentTime},
    };
    for (const auto& f : forged) {
        SCOPED_TRACE(f.what);
        // Built by hand and sent with XSendEvent because XConvertSelection would have the server
        // fill in the event, and a wrong selection or an impossible combination of fields could
        // not be sent.
        XEvent request{};
        request.xselectionrequest.type = SelectionRequest;
        request.xselectionrequest.owner = owner;
        request.xselectionrequest.requestor = forger.window();
        request.xselectionrequest.selection = f.selection;
        request.xselectionrequest.target = f.target;
        request.xselectionrequest.property = f.property;
        request.xselectionrequest.time = f.time;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the driver.
        XSendEvent(d, owner, False, NoEventMask, &request);
        XFlush(d);
        // A refusal is an answer too: the requestor must receive a SelectionNotify with property
        // None and not be left waiting.
        auto answer = forger.wait(*driver, [&](const XEvent& e) { return e.type == SelectionNotify; });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->xselection.property, static_cast<Atom>(None));
    }

    // Requestors that do not exist get nothing, and nothing breaks.
    for (Window nobody : {Window(None), Window(0x3FFFFFF)}) {
        // No answer can be awaited for these windows, so the paste below is the proof. Writing to
        // a missing window raises BadWindow, and Xlib's default handler would end the whole
        // program on it. The time is left at zero, which is CurrentTime.
        XEvent request{};
        request.xselectionrequest.type = SelectionRequest;
        request.xselectionrequest.owner = owner;
        request.xselectionrequest.requestor = nobody;
        request.xselectionrequest.selection = forger.atom("CLIPBOARD");
        request.xselectionrequest.target = forger.atom("image/png");
        request.xselectionrequest.property = forger.atom("P");
        XSendEvent(d, owner, False, NoEventMask, &request);
    }
    XSync(d, False);
    EXPECT_EQ(paste_with_xclip(*driver, "image/png").output, files.png);
}

TEST_F(X11Clipboard, MultipleServesEachPair) {
    offer(16, 16, 8);
    Requestor requestor;
    // Each pair is a target and the property to put it in. The middle target was not offered, so
    // one refusal sits between two that succeed.
    const Atom pairs[] = {requestor.atom("image/bmp"), requestor.atom("B"),
                          requestor.atom("text/plain"), requestor.atom("T"),
                          requestor.atom("TIMESTAMP"), requestor.atom("S")};
    // Format 32 data is passed to Xlib as an array of longs, which an Atom is; the 6 counts atoms,
    // not bytes.
    XChangeProperty(requestor.display(), requestor.window(), requestor.atom("LIST"),
                    requestor.atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs), 6);
    ASSERT_EQ(requestor.convert(*driver, "MULTIPLE", "LIST"), requestor.atom("LIST"));
    const auto list = requestor.take(requestor.atom("LIST"));
    ASSERT_EQ(list.bytes.size(), 6 * sizeof(long));
    // The owner writes its result into the list itself, in the property half of each pair, at the
    // indexes 1, 3 and 5. A kept atom means served, None means refused.
    const auto* answered = reinterpret_cast<const long*>(list.bytes.data());
    EXPECT_EQ(static_cast<Atom>(answered[1]), requestor.atom("B"));
    EXPECT_EQ(static_cast<Atom>(answered[3]), static_cast<Atom>(None));  // refused
    EXPECT_EQ(static_cast<Atom>(answered[5]), requestor.atom("S"));
    EXPECT_EQ(requestor.take(requestor.atom("B")).bytes, files.bmp);
    // TIMESTAMP is served as a value of type INTEGER, whatever format the offered data has.
    EXPECT_EQ(requestor.take(requestor.atom("S")).type, static_cast<Atom>(XA_INTEGER));
}

TEST_F(X11Clipboard, AnotherOwnerTakesTheClipboardAway) {
    offer(16, 16, 9);
    Requestor other;
    // The server tells the former owner of its loss with a SelectionClear event, which the driver
    // sees only when it is pumped, hence the serve_until below.
    XSetSelectionOwner(other.display(), other.atom("CLIPBOARD"), other.window(), CurrentTime);
    XSync(other.display(), False);
    EXPECT_TRUE(serve_until(*driver, -1, [&] { return !driver->clipboard().has_data(); }));
}

// A clipboard manager in a child process: owns CLIPBOARD_MANAGER, answers SAVE_TARGETS by fetching
// every listed target (INCR included) and exits 0 only when each matched what the test offered.
int run_fake_manager(int ready_fd, const Encoded& expected) {
    alarm(30);  // never outlive a broken test
    // The child opens a connection of its own: the one inherited through fork belongs to the
    // parent's driver, and two processes using it would mix up its stream.
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 10;
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    XSetSelectionOwner(d, atom("CLIPBOARD_MANAGER"), w, CurrentTime);
    XSync(d, False);
    // Written after the XSync, so the parent goes on only once CLIPBOARD_MANAGER has an owner.
    // Otherwise the driver could end before there was a manager to ask.
    if (write(ready_fd, "r", 1) != 1) return 11;
    // Blocks until an event of the wanted type comes and drops the others. The window is compared
    // for PropertyNotify alone, so the other calls pass 0. If the event never comes, the alarm
    // ends the process.
    auto next = [d](int type, Window window) {
        XEvent e{};
        do XNextEvent(d, &e);
        while (e.type != type || (type == PropertyNotify && (e.xproperty.window != window ||
                                                               e.xproperty.state != PropertyNewValue)));
        return e;
    };
    auto take = [d, w](Atom property, Atom* type) {
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(d, w, property, 0, 1 << 24, True, AnyPropertyType, type, &format, &items,
                           &remaining, &data);
        // An absent property gives no data and zero items, thus an empty result; format 32 items
        // take the size of a long each.
        Bytes bytes(data, data + (format == 32 ? items * sizeof(long) : items));
        if (data) XFree(data);
        return bytes;
    };
    XEvent request = next(SelectionRequest, 0);
    const XSelectionRequestEvent r = request.xselectionrequest;
    if (r.target != atom("SAVE_TARGETS")) return 12;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Read without deleting, since the list belongs to the requestor. Room for 64 atoms is far
    // more than the two expected.
    XGetWindowProperty(d, r.requestor, r.property, 0, 64, False, XA_ATOM, &type, &format, &items,
                       &remaining, &data);
    std::vector<Atom> targets(reinterpret_cast<unsigned long*>(data),
                              reinterpret_cast<unsigned long*>(data) + items);
    if (data) XFree(data);
    // The list holds the two real formats in this order, without TARGETS, TIMESTAMP or MULTIPLE,
    // which describe the selection and are not data to keep.
    if (targets != std::vector<Atom>{atom("image/png"), atom("image/bmp")}) return 13;
    for (Atom target : targets) {
        // One property serves both targets in turn, because take deletes the value before the next
        // request is made.
        XConvertSelection(d, atom("CLIPBOARD"), target, atom("KEPT"), w, CurrentTime);
        const XEvent notify = next(SelectionNotify, 0);
        if (notify.xselection.property != atom("KEPT")) return 14;
        Bytes bytes = take(atom("KEPT"), &type);
        if (type == atom("INCR")) {
            // The announcement holds a size and no picture data, so it is thrown away. Its own
            // PropertyNotify was dropped while waiting for the SelectionNotify, so the next one
            // belongs to the first chunk.
            bytes.clear();
            for (;;) {
                next(PropertyNotify, w);
                Bytes chunk = take(atom("KEPT"), &type);
                if (chunk.empty()) break;
                bytes.insert(bytes.end(), chunk.begin(), chunk.end());
            }
        }
        if (bytes != (target == atom("image/png") ? expected.png : expected.bmp)) return 15;
    }
    // Sent only after every target has been fetched and compared: this answer, with the property
    // set, tells the requestor that its data is saved and that it may stop serving.
    XEvent done{};
    done.xselection.type = SelectionNotify;
    done.xselection.requestor = r.requestor;
    done.xselection.selection = r.selection;
    done.xselection.target = r.target;
    done.xselection.property = r.property;
    done.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, NoEventMask, &done);
    // Xlib buffers its output and the child leaves through _exit, so without this the answer might
    // never be sent.
    XSync(d, False);
    return 0;
}

class X11ClipboardHandOver : public X11Clipboard, public ::testing::WithParamInterface<int> {};

TEST_P(X11ClipboardHandOver, AtTheEndAClipboardManagerGetsTheData) {
    const int side = GetParam();
    // Offered before the fork, so the child has its own copy of the files to compare with.
    offer(side, side, 11);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t manager = fork();
    ASSERT_GE(manager, 0);
    // _exit skips the exit handlers, and the child never returns into the test, where it would
    // destroy the driver it shares with the parent.
    if (manager == 0) _exit(run_fake_manager(ready[1], files));
    // With our copy of the write end closed, a child that dies early makes the read below return 0
    // and the test fail, where it would otherwise hang.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Has to be asked for while the driver still lives, as the next line destroys it.
    driver->keep_clipboard_after_exit();
    driver.reset();  // the end of Pictavo: its holder asks the manager and serves it
    int status = 0;
    ASSERT_EQ(waitpid(manager, &status, 0), manager);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no display, 12 no SAVE_TARGETS, 13 wrong list, "
                                         "14 refused, 15 wrong bytes";
    // The manager has it: no process of ours keeps the clipboard any longer.
    Requestor other;
    // The process that served the manager ends in its own time after the manager has exited, so
    // the owner is polled every 20 ms until the patience runs out. An owner of None means its
    // connection is closed.
    const uint64_t deadline = steady_ms() + kPatienceMs;
    while (XGetSelectionOwner(other.display(), other.atom("CLIPBOARD")) != None && steady_ms() < deadline)
        usleep(20000);
    EXPECT_EQ(XGetSelectionOwner(other.display(), other.atom("CLIPBOARD")), None);
}

// Small data in one piece, and data that goes by INCR.
INSTANTIATE_TEST_SUITE_P(Sizes, X11ClipboardHandOver, ::testing::Values(16, 900));

// A clipboard manager that does not keep data for others: it answers SAVE_TARGETS with no
// property, as the platform's convention lets it.
int run_refusing_manager(int ready_fd) {
    alarm(30);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 10;
    // No event mask is selected: SelectionRequest reaches the owner of a selection without one.
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD_MANAGER", False), w, CurrentTime);
    XSync(d, False);
    // The same handshake as in the other manager: the byte goes out once the selection is owned.
    if (write(ready_fd, "r", 1) != 1) return 11;
    XEvent e{};
    do XNextEvent(d, &e);
    while (e.type != SelectionRequest);
    const XSelectionRequestEvent r = e.xselectionrequest;
    if (r.target != XInternAtom(d, "SAVE_TARGETS", False)) return 12;
    XEvent refused{};
    refused.xselection.type = SelectionNotify;
    refused.xselection.requestor = r.requestor;
    refused.xselection.selection = r.selection;
    refused.xselection.target = r.target;
    // None is the refusal; the other fields repeat the request so that the requestor can match the
    // answer to it.
    refused.xselection.property = None;
    refused.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, NoEventMask, &refused);
    XSync(d, False);
    return 0;
}

bool window_exists(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Searching the root's children avoids naming a window that may be gone, which would raise
    // BadWindow. It finds top-level windows only. A failed query counts as absent.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    const bool found = std::find(children, children + count, window) != children + count;
    if (children) XFree(children);
    return found;
}

// With no clipboard manager, or one that refuses: after the driver ends a process of ours keeps
// serving the picture, until another program owns the clipboard.
class X11ClipboardKeeper : public X11Clipboard, public ::testing::WithParamInterface<bool> {};

TEST_P(X11ClipboardKeeper, WhatNoManagerKeepsIsServedUntilAnotherOwner) {
    offer(900, 900, 12);
    // Called in both variants and before any fork; whether a manager exists is found out later,
    // when the driver ends.
    driver->keep_clipboard_after_exit();
    pid_t manager = -1;
    if (GetParam()) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        manager = fork();
        ASSERT_GE(manager, 0);
        // As above, the child must not run on into the test with the parent's driver. Its exit
        // status 0 means that it was asked and refused.
        if (manager == 0) _exit(run_refusing_manager(ready[1]));
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
    }
    driver.reset();
    // In the variant without a manager the pid is still -1 and there is nobody to wait for.
    if (manager > 0) {
        int status = 0;
        ASSERT_EQ(waitpid(manager, &status, 0), manager);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the manager was not asked";
    }
    Requestor other;
    // Asked once, without polling: the clipboard must have an owner by the time the driver is
    // gone. The window is remembered so that its end can be observed below.
    const Window keeper = XGetSelectionOwner(other.display(), other.atom("CLIPBOARD"));
    ASSERT_NE(keeper, None) << "nobody keeps the clipboard";
    // paste_with_xclip needs a driver to pump, but this one offers nothing, so the bytes pasted
    // can only come from the process that stayed behind.
    auto bystander = open_driver();  // only pumps while xclip runs
    ASSERT_TRUE(bystander);
    // The BMP holds at least 900 x 900 x 3 = 2,430,000 bytes, so the kept data is tested with a
    // large transfer and with two pastes one after the other.
    const Paste png = paste_with_xclip(*bystander, "image/png");
    EXPECT_EQ(png.exit_code, 0);
    EXPECT_TRUE(png.output == files.png) << "the kept PNG differs (" << png.output.size() << " bytes)";
    const Paste bmp = paste_with_xclip(*bystander, "image/bmp");
    EXPECT_TRUE(bmp.output == files.bmp) << "the kept BMP differs (" << bmp.output.size() << " bytes)";

    // A new owner makes the server send SelectionClear to the old one, which is its signal to end.
    XSetSelectionOwner(other.display(), other.atom("CLIPBOARD"), other.window(), CurrentTime);
    XSync(other.display(), False);
    // The process ends on its own schedule, so its window is looked for repeatedly. The owner of
    // the selection would tell nothing here, since it is already the new one.
    const uint64_t deadline = steady_ms() + kPatienceMs;
    while (window_exists(other.display(), keeper) && steady_ms() < deadline) usleep(20000);
    EXPECT_FALSE(window_exists(other.display(), keeper)) << "the keeper did not end";
}

// The generator turns the parameter into a readable test name in place of an index.
INSTANTIATE_TEST_SUITE_P(Managers, X11ClipboardKeeper, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RefusingManager" : "NoManager"; });

}  // namespace
