// The Save dialog's "drives" on this system: the root, the user's home folder, and the volumes
// mounted where removable media and such appear (/media, /mnt, /run/media/<user>).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win16::commdlg {

struct Volume {
    enum class Kind { Root, Home, Mounted };
    Kind kind = Kind::Root;
    std::string path;  // absolute, as the file system spells it
};

// The mount points of a mounts table (the text of /proc/self/mounts) that lie under the places
// above: /media/<name>, /media/<user>/<name>, /mnt/<name>, /run/media/<user>/<name>. Fields are
// unescaped (\040 is a space); at most limit of them, each once, in the table's order.
std::vector<std::string> removable_mount_points(std::string_view mounts, std::string_view user, size_t limit = 32);

// The table's text, read with a bound on its size; empty when it cannot be read.
std::string read_mount_table(const char* path = "/proc/self/mounts");

// The root, the home folder (HOME, else the password database's entry) and the mounted volumes
// that exist as folders now; no path twice.
std::vector<Volume> find_volumes();

}  // namespace win16::commdlg
