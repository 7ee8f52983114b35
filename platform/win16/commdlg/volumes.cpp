/*
 * Builds the list of places offered as drives by combining the root, the user's home folder and
 * the mount points found in the system's mounts table. The table is read as one bounded block of
 * text, then split into lines and fields, and only paths of a few fixed shapes are kept. That
 * parsing works on text passed in and touches no file, while find_volumes supplies the real table
 * and user name and drops whatever is not a folder now. Nothing is cached, so each call sees the
 * mounts of that moment.
 */
#include "commdlg/volumes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win16::commdlg {
namespace {

constexpr size_t kMaxTableBytes = 256 * 1024;

// A field of the mounts table: spaces, tabs, newlines and backslashes come as \ooo.
std::string unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape needs the backslash and three more characters; a shorter tail is copied as it
        // stands.
        if (field[i] == '\\' && field.size() - i >= 4) {
            std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                // For \040 this is 0 + 4 * 8 + 0 = 32, a space.
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Empty parts are dropped, so "/media//usb/" gives "media" and "usb". The views point into path
// and are valid only as long as its text.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool is_removable_place(std::string_view path, std::string_view user) {
    auto parts = components(path);
    // Parts are only counted and compared, so "/media/.." would otherwise pass as a volume named
    // "..".
    if (std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p == "." || p == ".."; })) return false;
    if (parts.size() == 2 && (parts[0] == "media" || parts[0] == "mnt")) return true;
    // For the user "ann" this takes "/media/ann/disk" but not "/media/bob/disk". With no user name
    // known, the per-user places are left out.
    if (!user.empty() && parts.size() == 3 && parts[0] == "media" && parts[1] == user) return true;
    return !user.empty() && parts.size() == 4 && parts[0] == "run" && parts[1] == "media" && parts[2] == user;
}

bool is_folder(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string user_name() {
    if (const char* u = std::getenv("USER"); u && *u) return u;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_name ? pw->pw_name : "";
    return {};
}

std::string home_folder() {
    // A HOME that is relative or names no existing folder is passed over for the password
    // database's entry.
    if (const char* h = std::getenv("HOME"); h && h[0] == '/' && is_folder(h)) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && is_folder(pw->pw_dir)) return pw->pw_dir;
    return {};
}

}  // namespace

std::vector<std::string> removable_mount_points(std::string_view mounts, std::string_view user, size_t limit) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < mounts.size() && out.size() < limit) {
        size_t end = mounts.find('\n', start);
        if (end == std::string_view::npos) end = mounts.size();
        std::string_view line = mounts.substr(start, end - start);
        // Moved on before the checks, so that a skipped line cannot be read again forever.
        start = end + 1;
        // device, mount point, type, options...: the second field is the one we want.
        size_t first_gap = line.find(' ');
        if (first_gap == std::string_view::npos) continue;
        size_t second_gap = line.find(' ', first_gap + 1);
        std::string_view field = line.substr(first_gap + 1, second_gap == std::string_view::npos
                                                                ? std::string_view::npos
                                                                : second_gap - first_gap - 1);
        // Unescaped only after the line is split, as a space inside the path would otherwise look
        // like the end of the field.
        std::string point = unescape(field);
        if (point.empty() || point.front() != '/' || !is_removable_place(point, user)) continue;
        if (std::find(out.begin(), out.end(), point) == out.end()) out.push_back(std::move(point));
    }
    return out;
}

std::string read_mount_table(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // Files under /proc report no useful size, so a full-size buffer is read and then cut to what
    // arrived. Text beyond the bound is ignored.
    std::string text(kMaxTableBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::vector<Volume> find_volumes() {
    std::vector<Volume> out{{Volume::Kind::Root, "/"}};
    auto add = [&](Volume::Kind kind, const std::string& path) {
        if (path.empty() || !is_folder(path)) return;
        // The first entry for a path keeps its kind: a home folder of "/" stays Root, and a home
        // that is also a mount point stays Home.
        for (const Volume& v : out)
            if (v.path == path) return;
        out.push_back({kind, path});
    };
    add(Volume::Kind::Home, home_folder());
    for (const std::string& point : removable_mount_points(read_mount_table(), user_name())) add(Volume::Kind::Mounted, point);
    return out;
}

}  // namespace win16::commdlg
