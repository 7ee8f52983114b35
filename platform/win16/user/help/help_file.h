// Help files: plain text of our own simple form, found beside the program.
//
//   The first line is the title. A line starting with "# " is a heading; other lines join into
//   paragraphs, which blank lines separate. Text is Windows-1252, as everything the GDI draws.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::user {

struct HelpBlock {
    bool heading = false;
    std::string text;
};

struct HelpDocument {
    std::string title;
    std::vector<HelpBlock> blocks;
};

// Anything longer is not a help file of ours; the rest is not read.
inline constexpr size_t kLargestHelpFile = 256 * 1024;

// Splits the text of a help file into its title and blocks. Control characters other than the
// line ends and tabs are dropped, tabs become spaces.
HelpDocument parse_help_text(std::string_view text);

// Where a help file named by the program is: an absolute path as it stands; a bare name in the
// folders given, matching its letters in either case (the program names "PICTAVO.HLP"). A name
// with a folder part in it that is not absolute is not looked for.
std::optional<std::string> find_help_file(std::string_view name, const std::vector<std::string>& folders);

// The folders searched for help files: the running program's own folder, then its
// ../share/pictavo.
std::vector<std::string> help_folders();

// The document in a file; nullopt when it cannot be read or is not a regular file.
std::optional<HelpDocument> load_help_file(const std::string& path);

}  // namespace win16::user
