// Runs a fuzz target without libFuzzer, for CI and for replaying a saved input: every file of the
// corpus and regression folders given on the command line, then a fixed number of inputs made by
// mutating them with a seeded generator, so that every run tries exactly the same inputs.
//
//   fuzz_<target> [--cases N] [--seed S] [--max-len BYTES] [FILE or FOLDER]...
//
// When an input crashes the target or breaks one of its checks, the input is written to
// <target>-failure.bin in the current folder and the command that replays it is printed.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
    uint64_t cases = 0;
    uint64_t seed = 1;
    size_t max_len = 4096;
    std::vector<std::string> paths;
};

// ----- what a crash leaves behind (written from a signal handler: only plain system calls)

struct CurrentCase {
    const uint8_t* data = nullptr;
    size_t size = 0;
    char save_path[512] = {};
    char replay_hint[1024] = {};
    volatile sig_atomic_t saved = 0;
};
CurrentCase current;  // the one piece of state the signal handlers can reach

void write_text(const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void save_current_case() {
    if (current.saved || current.data == nullptr) return;
    current.saved = 1;
    int fd = ::open(current.save_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        size_t done = 0;
        while (done < current.size) {
            ssize_t n = ::write(fd, current.data + done, current.size - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    write_text(current.replay_hint);
}

void on_fatal_signal(int signal_number) {
    save_current_case();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void install_crash_handlers() {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(s, on_fatal_signal);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(save_current_case);
#endif
}

// ----- inputs

bool read_file(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The files named, and the files in the folders named (sorted, so that the order is fixed).
// A folder that does not exist is an empty corpus.
bool collect_inputs(const std::vector<std::string>& paths, std::vector<Bytes>& inputs,
                    std::vector<std::string>& names) {
    for (const std::string& p : paths) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(p, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        } else if (std::filesystem::exists(p, error)) {
            files.push_back(p);
        } else {
            continue;
        }
        for (const auto& f : files) {
            Bytes bytes;
            if (!read_file(f, bytes)) {
                std::fprintf(stderr, "cannot read %s\n", f.c_str());
                return false;
            }
            inputs.push_back(std::move(bytes));
            names.push_back(f.string());
        }
    }
    return true;
}

// ----- mutations, in the manner of libFuzzer's, driven by one seeded generator

class Mutator {
public:
    Mutator(uint64_t seed, size_t max_len) : rng_(seed), max_len_(max_len) {}

    Bytes make(const std::vector<Bytes>& seeds) {
        Bytes data = seeds.empty() ? Bytes{} : seeds[below(seeds.size())];
        const size_t rounds = 1 + below(below(8) + 1);  // mostly few changes, sometimes many
        for (size_t i = 0; i < rounds; ++i) mutate_once(data, seeds);
        const size_t limit = std::max(max_len_, longest(seeds));
        if (data.size() > limit) data.resize(limit);
        return data;
    }

private:
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }
    uint8_t byte() { return static_cast<uint8_t>(rng_()); }
    static size_t longest(const std::vector<Bytes>& seeds) {
        size_t n = 0;
        for (const Bytes& s : seeds) n = std::max(n, s.size());
        return n;
    }

    void mutate_once(Bytes& d, const std::vector<Bytes>& seeds) {
        if (d.empty()) {
            insert_run(d);
            return;
        }
        switch (below(10)) {
        case 0: d[below(d.size())] ^= static_cast<uint8_t>(1u << below(8)); break;
        case 1: d[below(d.size())] = byte(); break;
        case 2: interesting_value(d); break;
        case 3: insert_run(d); break;
        case 4: erase_run(d); break;
        case 5: splice(d, seeds); break;
        case 6: d.resize(below(d.size() + 1)); break;
        case 7: copy_run(d); break;
        case 8: add_small(d); break;
        default: d[below(d.size())] ^= static_cast<uint8_t>(1u << below(8)); break;
        }
    }

    // 0, -1, the signed limits and powers of two, as 1, 2 or 4 bytes in either byte order:
    // the values that sizes, counts and offsets break at.
    void interesting_value(Bytes& d) {
        static constexpr uint32_t kValues[] = {0,      1,      2,          0x7F,       0x80,      0xFF,
                                               0x100,  0x7FFF, 0x8000,     0xFFFF,     0x10000,   0x7FFFFFFF,
                                               0x80000000u, 0xFFFFFFFFu, 16,       32,        64,
                                               40,     12,     124,        255,        256,       4096};
        const uint32_t v = kValues[below(std::size(kValues))];
        const size_t width = size_t{1} << below(3);  // 1, 2 or 4 bytes
        if (d.size() < width) return;
        const size_t at = below(d.size() - width + 1);
        const bool big_endian = below(4) == 0;
        for (size_t k = 0; k < width; ++k) {
            const size_t shift = 8 * (big_endian ? width - 1 - k : k);
            d[at + k] = static_cast<uint8_t>(v >> shift);
        }
    }

    void insert_run(Bytes& d) {
        const size_t length = 1 + below(below(2) ? 4 : 64);
        const size_t at = below(d.size() + 1);
        Bytes run(length);
        if (below(2)) std::fill(run.begin(), run.end(), byte());
        else for (uint8_t& b : run) b = byte();
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
    }

    void erase_run(Bytes& d) {
        const size_t at = below(d.size());
        const size_t length = 1 + below(std::min<size_t>(d.size() - at, 64));
        d.erase(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + length));
    }

    void copy_run(Bytes& d) {
        const size_t from = below(d.size());
        const size_t length = 1 + below(std::min<size_t>(d.size() - from, 64));
        const Bytes run(d.begin() + static_cast<std::ptrdiff_t>(from), d.begin() + static_cast<std::ptrdiff_t>(from + length));
        const size_t to = below(d.size() + 1);
        if (below(2)) {
            d.insert(d.begin() + static_cast<std::ptrdiff_t>(to), run.begin(), run.end());
        } else {
            for (size_t k = 0; k < run.size() && to + k < d.size(); ++k) d[to + k] = run[k];
        }
    }

    void add_small(Bytes& d) {
        const size_t at = below(d.size());
        d[at] = static_cast<uint8_t>(d[at] + static_cast<uint8_t>(below(2) ? 1 + below(8) : 256 - 1 - below(8)));
    }

    // The head of this input and the tail of another one.
    void splice(Bytes& d, const std::vector<Bytes>& seeds) {
        if (seeds.empty()) return;
        const Bytes& other = seeds[below(seeds.size())];
        if (other.empty()) return;
        const size_t keep = below(d.size() + 1);
        const size_t from = below(other.size());
        d.resize(keep);
        d.insert(d.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
    }

    std::mt19937_64 rng_;
    size_t max_len_;
};

// ----- the command line

bool parse_number(const char* text, uint64_t& out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return false;
    out = v;
    return true;
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        uint64_t value = 0;
        if (arg == "--cases" || arg == "--seed" || arg == "--max-len") {
            if (i + 1 >= argc || !parse_number(argv[i + 1], value)) {
                std::fprintf(stderr, "%s needs a number\n", arg.c_str());
                return false;
            }
            ++i;
            if (arg == "--cases") options.cases = value;
            else if (arg == "--seed") options.seed = value;
            else options.max_len = static_cast<size_t>(std::min<uint64_t>(value, 1u << 24));
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return false;
        } else {
            options.paths.push_back(arg);
        }
    }
    return true;
}

void run_case(const Bytes& input, const std::string& what, const char* program) {
    const std::string hint = "\n*** fuzz failure in " + what + "; the input is saved as " + current.save_path +
                             "\n*** replay: " + program + " " + current.save_path + "\n";
    const size_t length = std::min(hint.size(), sizeof current.replay_hint - 1);
    std::memcpy(current.replay_hint, hint.data(), length);
    current.replay_hint[length] = '\0';
    current.data = input.data();
    current.size = input.size();
    // A copy of exactly the input's length, so that reading past its end is caught.
    auto exact = std::make_unique<uint8_t[]>(input.empty() ? 1 : input.size());
    std::copy(input.begin(), input.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), input.size());
    current.data = nullptr;
}

}  // namespace

// A sanitizer's report ends in abort(), which the handler above answers by keeping the input
// (each sanitizer runtime has its own death callbacks; abort reaches them all). Environment
// settings still take precedence.
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--cases N] [--seed S] [--max-len BYTES] [FILE or FOLDER]...\n", argv[0]);
        return 2;
    }
    const std::string target = std::filesystem::path(argv[0]).filename().string();
    std::snprintf(current.save_path, sizeof current.save_path, "%s-failure.bin", target.c_str());
    install_crash_handlers();

    std::vector<Bytes> inputs;
    std::vector<std::string> names;
    if (!collect_inputs(options.paths, inputs, names)) return 2;

    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < inputs.size(); ++i) run_case(inputs[i], "file " + names[i], argv[0]);

    Mutator mutator(options.seed, options.max_len);
    for (uint64_t n = 0; n < options.cases; ++n)
        run_case(mutator.make(inputs), "case " + std::to_string(n) + " of seed " + std::to_string(options.seed), argv[0]);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu files and %llu generated cases (seed %llu) in %.1f s\n", target.c_str(), inputs.size(),
                static_cast<unsigned long long>(options.cases), static_cast<unsigned long long>(options.seed), seconds);
    return 0;
}
