/*
 * Turns the text of a module definition into a ModuleDef one line at a time, reporting errors
 * through fail() with the line's position. Each line is cut into words that remember whether they
 * were quoted, and its first word decides whether it is a statement or an entry of the open
 * EXPORTS or IMPORTS section. The parser keeps that section and the half-built result between
 * lines, so a DefParser serves one text. CODE, DATA and STUB leave nothing in the result but are
 * still checked for form.
 */
#include "module_definition.h"

#include <cctype>
#include <set>
#include <sstream>
#include <vector>

#include "lexer.h"
#include "preprocessor.h"

namespace rc {

namespace {

struct Word {
    std::string text;
    // Kept because the quotes are stripped: it tells a quoted "=" or keyword from the real one,
    // and lets DESCRIPTION insist on quotes.
    bool quoted = false;
};

// Splits one line into words: quoted text ('...' or "..."), '=' and '@' alone, anything else
// up to a blank. A ';' outside quotes starts a comment.
std::vector<Word> split_line(const std::string& line, const SourcePos& pos) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ';') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'' || c == '"') {
            // The closing quote must be of the kind that opened the text, so "it's" is one word.
            // There is no escape character, and an empty pair of quotes still gives a word.
            size_t close = line.find(c, i + 1);
            if (close == std::string::npos) fail(pos, "unterminated quoted text");
            words.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
        } else if (c == '=' || c == '@') {
            words.push_back({std::string(1, c), false});
            ++i;
        } else {
            // Stops at '=', '@' and ';' as well as blanks, so Foo=Bar@2;x gives Foo, =, Bar, @ and
            // 2.
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '=' &&
                   line[i] != '@' && line[i] != ';')
                ++i;
            words.push_back({line.substr(start, i - start), false});
        }
    }
    return words;
}

bool is(const Word& w, const char* keyword) { return !w.quoted && equal_ignoring_case(w.text, keyword); }

// Reads a decimal or 0x number from 0 to max; what names the value in error messages. For 0x1F the
// digits start at index 2 and v goes 1, then 1*16+15 = 31.
uint32_t parse_size(const Word& w, const SourcePos& pos, const char* what, uint32_t max) {
    uint64_t v = 0;
    // More than two characters are required, so a bare "0x" is read as decimal and fails at the x.
    bool hex = w.text.size() > 2 && w.text[0] == '0' && (w.text[1] == 'x' || w.text[1] == 'X');
    size_t start = hex ? 2 : 0;
    if (w.quoted || w.text.size() == start) fail(pos, std::string(what) + " needs a number");
    for (size_t i = start; i < w.text.size(); ++i) {
        int d = std::isdigit(static_cast<unsigned char>(w.text[i])) ? w.text[i] - '0'
              : hex && std::isxdigit(static_cast<unsigned char>(w.text[i]))
                  ? std::tolower(static_cast<unsigned char>(w.text[i])) - 'a' + 10
                  : -1;
        if (d < 0) fail(pos, std::string(what) + ": '" + w.text + "' is not a number");
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Tested after each digit, so v stays near max and a very long number cannot overflow the
        // 64 bits.
        if (v > max) fail(pos, std::string(what) + " " + w.text + " is larger than " + std::to_string(max));
    }
    return static_cast<uint32_t>(v);
}

// Starts at 1 because words[0] is the statement itself. The allowed names must be in upper case,
// as each word is raised before the lookup. Nothing is stored.
void check_attributes(const std::vector<Word>& words, const std::set<std::string>& allowed, const SourcePos& pos) {
    for (size_t i = 1; i < words.size(); ++i) {
        std::string upper = words[i].text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (words[i].quoted || !allowed.count(upper))
            fail(pos, "unknown " + words[0].text + " attribute '" + words[i].text + "'");
    }
}

class DefParser {
public:
    explicit DefParser(const std::string& file) : file_(file) {}

    ModuleDef parse(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            SourcePos pos{file_, ++number};
            auto words = split_line(line, pos);
            if (words.empty()) continue;
            // Inside a section, a line belongs to it unless its first word is an unquoted keyword.
            // Blank and comment lines were skipped above, so they do not close the section.
            if (section_ != Section::None && !is_keyword(words[0])) {
                section_line(words, pos);
                continue;
            }
            // Cleared before the statement runs, because EXPORTS and IMPORTS set it again for the
            // lines that follow them.
            section_ = Section::None;
            statement(words, pos);
        }
        if (def_.name.empty()) fail({file_, number > 0 ? number : 1}, "the module definition has no NAME");
        return def_;
    }

private:
    enum class Section { None, Exports, Imports };

    // The list has to hold each statement name that statement() handles: one left out would be
    // taken for an export when it follows an EXPORTS section.
    static bool is_keyword(const Word& w) {
        static const char* keywords[] = {"NAME", "LIBRARY", "DESCRIPTION", "EXETYPE", "STUB", "CODE", "DATA",
                                         "HEAPSIZE", "STACKSIZE", "EXPORTS", "IMPORTS", "SEGMENTS", "PROTMODE"};
        for (const char* k : keywords)
            if (is(w, k)) return true;
        return false;
    }

    void statement(const std::vector<Word>& w, const SourcePos& pos) {
        const Word& k = w[0];
        if (is(k, "NAME")) {
            if (w.size() < 2 || w[1].quoted) fail(pos, "NAME needs the module's name");
            if (w.size() > 3 || (w.size() == 3 && !is(w[2], "WINDOWAPI") && !is(w[2], "WINDOWCOMPAT")))
                fail(pos, "unexpected '" + w.back().text + "' after NAME");
            if (!def_.name.empty()) fail(pos, "NAME given twice");
            def_.name = w[1].text;
        } else if (is(k, "LIBRARY")) {
            fail(pos, "LIBRARY: a program's module definition needs NAME");
        } else if (is(k, "DESCRIPTION")) {
            if (w.size() != 2 || !w[1].quoted) fail(pos, "DESCRIPTION needs one quoted text");
            def_.description = w[1].text;
        } else if (is(k, "EXETYPE")) {
            if (w.size() < 2 || w.size() > 3 || !is(w[1], "WINDOWS")) fail(pos, "EXETYPE must be WINDOWS [version]");
            // The version is joined on as text: EXETYPE WINDOWS 3.1 is stored as "WINDOWS 3.1".
            def_.exetype = w.size() == 3 ? "WINDOWS " + w[2].text : "WINDOWS";
        } else if (is(k, "STUB")) {
            if (w.size() != 2 || !w[1].quoted) fail(pos, "STUB needs one quoted file name");
        } else if (is(k, "CODE")) {
            check_attributes(w, {"PRELOAD", "LOADONCALL", "MOVEABLE", "MOVABLE", "FIXED", "DISCARDABLE",
                                 "NONDISCARDABLE", "SHARED", "NONSHARED", "EXECUTEONLY", "EXECUTEREAD"}, pos);
        } else if (is(k, "DATA")) {
            check_attributes(w, {"PRELOAD", "LOADONCALL", "MOVEABLE", "MOVABLE", "FIXED", "MULTIPLE", "SINGLE",
                                 "NONE", "SHARED", "NONSHARED", "READONLY", "READWRITE"}, pos);
        } else if (is(k, "HEAPSIZE")) {
            if (w.size() != 2) fail(pos, "HEAPSIZE needs one number");
            // The limit of 0xFFFF is what makes the cast to 16 bits lossless.
            def_.heap_size = static_cast<uint16_t>(parse_size(w[1], pos, "HEAPSIZE", 0xFFFF));
        } else if (is(k, "STACKSIZE")) {
            if (w.size() != 2) fail(pos, "STACKSIZE needs one number");
            def_.stack_size = static_cast<uint16_t>(parse_size(w[1], pos, "STACKSIZE", 0xFFFF));
        } else if (is(k, "EXPORTS") || is(k, "IMPORTS")) {
            section_ = is(k, "EXPORTS") ? Section::Exports : Section::Imports;
            // The first entry may share the line with EXPORTS. The section must be set first,
            // since section_line() chooses by it.
            if (w.size() > 1) section_line(std::vector<Word>(w.begin() + 1, w.end()), pos);
        } else if (is(k, "SEGMENTS") || is(k, "PROTMODE")) {
            fail(pos, k.text + " is not supported");
        } else {
            fail(pos, "unknown statement '" + k.text + "'");
        }
    }

    void section_line(const std::vector<Word>& w, const SourcePos& pos) {
        if (section_ == Section::Imports) return;  // resolved by the host's linker, not here
        // name [= internal] [@ordinal] [RESIDENTNAME] [NODATA] [n]
        if (w[0].quoted || w[0].text.empty()) fail(pos, "expected an exported name");
        ModuleDef::Export e{w[0].text, 0};
        size_t i = 1;
        if (i < w.size() && w[i].text == "=" && !w[i].quoted) {
            if (i + 1 >= w.size()) fail(pos, "expected an internal name after '='");
            // Steps over '=' and the internal name, which is not kept in the result.
            i += 2;
        }
        // As split_line() makes '@' a word of its own, "@5" and "@ 5" read alike.
        if (i < w.size() && w[i].text == "@" && !w[i].quoted) {
            if (i + 1 >= w.size()) fail(pos, "expected an ordinal after '@'");
            e.ordinal = static_cast<uint16_t>(parse_size(w[i + 1], pos, "ordinal", 0xFFFF));
            // Zero stands for "no ordinal" in Export, so it cannot also be a given one.
            if (e.ordinal == 0) fail(pos, "ordinal 0 is not allowed");
            i += 2;
        }
        for (; i < w.size(); ++i) {
            if (!is(w[i], "RESIDENTNAME") && !is(w[i], "NODATA") && !is(w[i], "NONAME"))
                fail(pos, "unexpected '" + w[i].text + "' in EXPORTS");
        }
        // Names clash without regard to case, so WndProc and WNDPROC are duplicates. Ordinals are
        // compared only when this entry has one; otherwise two exports without ordinals would
        // clash on 0.
        for (const auto& other : def_.exports) {
            if (equal_ignoring_case(other.name, e.name)) fail(pos, "'" + e.name + "' is exported twice");
            if (e.ordinal != 0 && other.ordinal == e.ordinal)
                fail(pos, "ordinal @" + std::to_string(e.ordinal) + " is used twice");
        }
        def_.exports.push_back(e);
    }

    std::string file_;
    ModuleDef def_;
    Section section_ = Section::None;
};

}  // namespace

ModuleDef parse_module_definition(const std::string& text, const std::string& file_name) {
    return DefParser(file_name).parse(text);
}

ModuleDef parse_module_definition_file(const std::filesystem::path& path) {
    std::string text = read_file(path, 1u << 20, {path.string(), 0});
    return parse_module_definition(text, path.string());
}

}  // namespace rc
