/*
 * Turns a help file's name into a parsed document in three steps that a caller chains:
 * find_help_file searches the folders from help_folders, load_help_file reads the match, and
 * parse_help_text splits its text. A failure in the first or second step comes back as nullopt,
 * while parsing accepts anything, even empty text. No state is kept between calls.
 */
#include "user/help/help_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace win16::user {

namespace {

// Carriage returns go too, so files with CR LF line ends parse the same. The comparison is on the
// unsigned byte, because accented letters above 0x7F can be negative as a plain char and would be
// dropped.
std::string clean_line(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\t') out += ' ';
        else if (byte >= 0x20 && byte != 0x7F) out += c;
    }
    // Trailing blanks carry nothing.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool is_regular_file(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(1, '/').append(name);
    return path;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

HelpDocument parse_help_text(std::string_view text) {
    HelpDocument doc;
    bool have_title = false;
    bool in_paragraph = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line = clean_line(text.substr(start, end - start));
        start = end + 1;
        if (!have_title) {
            if (line.empty()) continue;
            doc.title = line;
            have_title = true;
            continue;
        }
        // clean_line has trimmed the line, so one holding only spaces or tabs also ends the
        // paragraph.
        if (line.empty()) {
            in_paragraph = false;
        } else if (line.rfind("# ", 0) == 0) {
            doc.blocks.push_back({true, std::string(std::string_view(line).substr(2))});
            in_paragraph = false;
        } else if (in_paragraph) {
            doc.blocks.back().text += ' ';
            doc.blocks.back().text += line;
        } else {
            doc.blocks.push_back({false, line});
            in_paragraph = true;
        }
        if (end == text.size()) break;
    }
    return doc;
}

std::optional<std::string> find_help_file(std::string_view name, const std::vector<std::string>& folders) {
    if (name.empty() || name.size() > 4096 || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string wanted(name);
    if (wanted.front() == '/') {
        if (is_regular_file(wanted)) return wanted;
        return std::nullopt;
    }
    if (wanted.find('/') != std::string::npos || wanted == "." || wanted == "..") return std::nullopt;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string exact = join(folder, wanted);
        // An exact match wins over one that differs in case, and an earlier folder wins over a
        // later one.
        if (is_regular_file(exact)) return exact;
        std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
        if (!dir) continue;
        while (const dirent* entry = readdir(dir.get())) {
            if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
            std::string found = join(folder, entry->d_name);
            // A folder of that name does not count, and the scan goes on to other spellings.
            if (is_regular_file(found)) return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> help_folders() {
    std::array<char, 4096> buffer{};
    // readlink writes no terminating zero, so the path is taken by its returned length. On failure
    // the empty list leaves only absolute names to be found.
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string_view exe(buffer.data(), static_cast<size_t>(length));
    size_t slash = exe.rfind('/');
    std::string folder(slash == std::string_view::npos || slash == 0 ? std::string_view("/") : exe.substr(0, slash));
    return {folder, join(folder, "../share/pictavo")};
}

std::optional<HelpDocument> load_help_file(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a named pipe. fstat then checks the file actually
    // opened, since the path could have changed after find_help_file looked.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string text;
    std::array<char, 16384> chunk{};
    while (text.size() < kLargestHelpFile) {
        // The smaller size keeps the text from passing the limit; a longer file is cut there and
        // still parsed.
        ssize_t got = read(fd, chunk.data(), std::min(chunk.size(), kLargestHelpFile - text.size()));
        if (got < 0) {
            close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(chunk.data(), static_cast<size_t>(got));
    }
    close(fd);
    return parse_help_text(text);
}

}  // namespace win16::user
