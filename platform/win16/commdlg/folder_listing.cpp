/*
 * Reads a folder through the system's directory stream and sorts its entries into subfolders and
 * files whose names match a set of wildcard patterns. split_patterns cuts a filter's text into
 * single patterns, which list_folder hands to matches_any for each regular file. The comparison
 * ends in glob, which works on decoded characters rather than bytes, so '?' takes a whole accented
 * letter. Nothing is kept between calls, and names come back in the order the system gives them.
 */
#include "commdlg/folder_listing.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "commdlg/path_text.h"

namespace win16::commdlg {
namespace {

// Case folding for the letters the platform's names use: ASCII and Latin-1.
char32_t fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign: adding 32 would make it equal to the division sign, 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// '*' and '?' over characters; the classic two-pointer walk that backs up to the last '*'.
bool glob(const std::u32string& name, const std::u32string& pattern) {
    size_t n = 0, p = 0;
    size_t star = std::u32string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || fold(pattern[p]) == fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            resume = n;
        } else if (star != std::u32string::npos) {
            // The last '*' swallows one more character and matching restarts behind it. "*.BMP"
            // against "a.b.bmp" matches ".b", fails at the second dot, then resumes at index 2 and
            // succeeds from index 3.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::vector<std::string> split_patterns(std::string_view patterns_text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The last part sets start to size + 1, which ends the loop; "*.BMP;*.DIB" has 11 characters
    // and leaves with start 12.
    while (start <= patterns_text.size()) {
        size_t end = patterns_text.find(';', start);
        if (end == std::string_view::npos) end = patterns_text.size();
        std::string_view part = patterns_text.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

bool matches_pattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") return true;
    return glob(characters_of(name), characters_of(pattern));
}

bool matches_any(std::string_view name, const std::vector<std::string>& patterns) {
    for (const std::string& p : patterns)
        if (matches_pattern(name, p)) return true;
    return false;
}

FolderListing list_folder(const std::string& folder, const std::vector<std::string>& patterns, size_t limit) {
    FolderListing out;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        out.error = errno;
        return out;
    }
    int fd = dirfd(dir.get());
    errno = 0;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view name(entry->d_name);
        if (name.empty() || name.front() == '.') continue;
        // Counts the names kept so far, files and folders together; skipped entries do not use up
        // the limit.
        if (out.files.size() + out.folders.size() >= limit) {
            out.truncated = true;
            break;
        }
        bool is_dir = entry->d_type == DT_DIR, is_file = entry->d_type == DT_REG;
        // Some file systems report no type, and a link's own type says nothing of its target.
        // fstatat with flags 0 follows links, and the name is resolved against the open folder,
        // not the process's current one.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st{};
            if (fstatat(fd, entry->d_name, &st, 0) != 0) continue;  // a dangling link
            is_dir = S_ISDIR(st.st_mode);
            is_file = S_ISREG(st.st_mode);
        }
        // Patterns apply to files alone, so subfolders stay reachable under any filter; devices,
        // sockets and pipes are dropped.
        if (is_dir) out.folders.emplace_back(name);
        else if (is_file && matches_any(name, patterns)) out.files.emplace_back(name);
    }
    return out;
}

}  // namespace win16::commdlg
