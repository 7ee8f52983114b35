// File names between the file system and the dialog. The file system spells names in UTF-8
// bytes of any kind; the dialog's controls show Windows-1252 text. Names go one way for showing
// (anything that cannot be shown becomes '?') and typed text goes the other way exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win16::commdlg {

// A name as the dialog shows it: UTF-8 decoded to Windows-1252; malformed bytes, control
// characters and characters Windows-1252 lacks become '?'. exact tells whether nothing was
// replaced, that is whether from_display gives the name back.
std::string to_display(std::string_view utf8, bool* exact = nullptr);

// Typed or shown Windows-1252 text as the file system's UTF-8.
std::string from_display(std::string_view ansi);

// Whether text holds a control character (below 0x20, or 0x7F): never part of a name we make.
bool has_control_characters(std::string_view text);

bool has_wildcards(std::string_view text);

// A UTF-8 string as characters: each well-formed sequence one code point, each byte that starts
// none a value of its own above U+10FFFF, so that any bytes compare faithfully.
std::u32string characters_of(std::string_view utf8);

// A path's folder part and last component: "/a/b" gives "/a" and "b", "/b" gives "/" and "b",
// "b" gives "" and "b", "a/" gives "a" and "".
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts split_path(std::string_view path);

// folder + '/' + name without doubling the slash; an absolute name stands alone.
std::string join_path(std::string_view folder, std::string_view name);

// The canonical absolute form of an existing folder (symbolic links and ".." resolved by the
// system), or nothing with errno set when it does not exist or is not a folder.
std::optional<std::string> canonical_folder(const std::string& path);

}  // namespace win16::commdlg
