// DrawText: text formatted in a rectangle — lines, word wrapping, alignment, tab expansion and
// '&' prefixes that underline the next character ("&&" is a literal '&').
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "gdi/gdi_state.h"
#include "gdi/text_render.h"

using namespace win16::gdi;
using win16::Rect;

namespace {
// The two members run in parallel, one flag per character. Append through add so that they stay
// the same length, since wrap reads both with one index.
struct Line {
    std::string text;
    std::vector<bool> underline;
    void add(char c, bool underlined) {
        text.push_back(c);
        underline.push_back(underlined);
    }
};

// Applies the prefix rule and splits at line breaks (unless single-line, where breaks vanish).
std::vector<Line> split_lines(std::string_view text, UINT format) {
    // Starting with one line means that empty text still yields a line, and that lines.back() is
    // valid from the first character on.
    std::vector<Line> lines(1);
    bool prefixes = !(format & DT_NOPREFIX);
    bool single = format & DT_SINGLELINE;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (!single) {
                // CR LF counts as one break; a CR or LF alone counts as one too.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                lines.emplace_back();
            }
            continue;
        }
        if (prefixes && c == '&') {
            // A '&' with nothing after it is dropped. One before a line break is dropped as well,
            // and i steps back so that the loop handles the break itself.
            if (i + 1 >= text.size()) break;
            char next = text[++i];
            if (next == '&') lines.back().add('&', false);
            else if (next == '\r' || next == '\n') --i;
            else lines.back().add(next, true);
            continue;
        }
        lines.back().add(c, false);
    }
    return lines;
}

// Sums the half-open range from..to, so equal bounds give 0.
int width_of(const std::vector<int>& advances, size_t from, size_t to) {
    return std::accumulate(advances.begin() + static_cast<ptrdiff_t>(from),
                           advances.begin() + static_cast<ptrdiff_t>(to), 0);
}

// Breaks a line at spaces so that each piece fits the width; a word wider than the width stays
// whole on its own line.
std::vector<Line> wrap(const Line& line, SizedFont& font, int width, int tab_width) {
    std::vector<int> advances = advances_of(font, line.text, tab_width);
    std::vector<Line> out;
    size_t start = 0, n = line.text.size();
    while (start < n) {
        size_t end = start, last_break = std::string::npos;
        // The first character is taken even when it is wider than the width, so each pass moves
        // forward and the outer loop ends.
        while (end < n && (end == start || width_of(advances, start, end + 1) <= width)) {
            if (line.text[end] == ' ') last_break = end;
            ++end;
        }
        // With 10-pixel characters and width 50, "ab cdef" stops before 'e' and goes back to the
        // space, giving "ab" and "cdef". A space at start itself is no use as a break, since the
        // piece would be empty.
        if (end < n && last_break != std::string::npos && last_break > start) end = last_break;
        else if (end < n) {  // no space inside: carry the word whole to its end
            while (end < n && line.text[end] != ' ') ++end;
        }
        Line piece;
        for (size_t i = start; i < end; ++i) piece.add(line.text[i], line.underline[i]);
        out.push_back(std::move(piece));
        // The spaces at the break belong to neither piece, so the next one starts with a word.
        start = end;
        while (start < n && line.text[start] == ' ') ++start;
    }
    // An empty line yields one empty piece, which keeps blank lines in the height.
    if (out.empty()) out.emplace_back();
    return out;
}
}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    DcObject* dc = find_dc(hdc);
    if (!dc || !rect || !text) return 0;
    // A negative count means that the text is null-terminated; otherwise exactly count characters
    // are taken.
    std::string_view source = count < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(count));
    SizedFont& font = dc_font(*dc);
    const FontMetrics& m = font.metrics();
    // Tab stops lie 8 average characters apart; 0 stands for no expansion.
    int tab_width = (format & DT_EXPANDTABS) ? 8 * std::max(1, m.average_width) : 0;
    Rect box{rect->left, rect->top, rect->right, rect->bottom};

    std::vector<Line> lines;
    for (Line& line : split_lines(source, format)) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (Line& piece : wrap(line, font, box.width(), tab_width)) lines.push_back(std::move(piece));
        } else {
            lines.push_back(std::move(line));
        }
    }
    int height = m.height * static_cast<int>(lines.size());
    std::vector<std::vector<int>> advances;
    int widest = 0;
    for (const Line& line : lines) {
        advances.push_back(advances_of(font, line.text, tab_width));
        widest = std::max(widest, width_of(advances.back(), 0, advances.back().size()));
    }
    // Only measures: right and bottom are set, left and top stay, and nothing is drawn. The
    // alignment flags play no part, as they are applied further down.
    if (format & DT_CALCRECT) {
        rect->right = static_cast<int16_t>(box.left + widest);
        rect->bottom = static_cast<int16_t>(box.top + height);
        return height;
    }
    int y = box.top;
    // Vertical alignment applies to single-line text only, where split_lines has returned exactly
    // one line, so one cell height is enough. In a box from 100 to 130 with 16-pixel cells,
    // DT_VCENTER gives y = 107.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = box.top + (box.height() - m.height) / 2;
        else if (format & DT_BOTTOM) y = box.bottom - m.height;
    }
    for (size_t i = 0; i < lines.size(); ++i, y += m.height) {
        int width = width_of(advances[i], 0, advances[i].size());
        int x = box.left;
        // Each line is aligned by its own width, not by the widest one.
        if (format & DT_CENTER) x = box.left + (box.width() - width) / 2;
        else if (format & DT_RIGHT) x = box.right - width;
        TextDrawing run;
        run.x = x;
        run.y = y;
        run.text = lines[i].text;
        run.advances = advances[i];
        run.underline = lines[i].underline;
        if (!(format & DT_NOCLIP)) run.clip = box;
        run.fill_cell = dc->attributes.bk_mode == OPAQUE;
        draw_text(*dc, run);
    }
    return height;
}
