// What a folder holds, as the Save dialog lists it: the files that match the pattern and the
// subfolders, by their names as the file system spells them. Reading is bounded: a folder with
// more entries than the limit is listed in part and says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win16::commdlg {

// A pattern list as file filters give it: "*.BMP" or "*.BMP;*.DIB". Empty parts are dropped.
std::vector<std::string> split_patterns(std::string_view patterns_text);

// Whether a UTF-8 name matches a pattern of '*' (any run of characters) and '?' (one character),
// without regard to case; "*.*" matches every name, as on the platform, with or without a dot.
bool matches_pattern(std::string_view name, std::string_view pattern);
bool matches_any(std::string_view name, const std::vector<std::string>& patterns);

struct FolderListing {
    std::vector<std::string> files;    // regular files that match, unsorted
    std::vector<std::string> folders;  // subfolders, unsorted; "." and ".." are not among them
    bool truncated = false;            // the limit was reached
    int error = 0;                     // errno when the folder could not be read
};

// Names that begin with a dot are hidden files on this system and are left out, as the platform
// leaves out its hidden files. Symbolic links count as what they point to.
FolderListing list_folder(const std::string& folder, const std::vector<std::string>& patterns,
                          size_t limit = 10000);

}  // namespace win16::commdlg
