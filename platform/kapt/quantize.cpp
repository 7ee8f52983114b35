// The colour table of a palette DIB: exact when the colours fit, chosen otherwise.
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "quantize_nearest.h"

namespace kapt {

namespace {

// Gives a picture its colour table and one table index per pixel, by one of two routes.
// quantize_picture first tries ExactIndexer, which numbers colours as they are met and reorders
// the table at the end. If add finds too many colours, choose_colour_table picks a table and
// index_picture maps the pixels to it. An ExactIndexer is used in one order: construct, add until
// every pixel is in, then finish once, since finishing moves the result out.
int luminance(uint32_t c) {
    return 299 * static_cast<int>((c >> 16) & 0xFF) + 587 * static_cast<int>((c >> 8) & 0xFF) +
           114 * static_cast<int>(c & 0xFF);
}

// Darker first, then by colour value, so that equal pictures give equal tables.
bool darker(uint32_t a, uint32_t b) {
    // Pure blue weighs 114 * 255 = 29070 and pure red 299 * 255 = 76245, so blue comes first.
    int la = luminance(a), lb = luminance(b);
    return la != lb ? la < lb : a < b;
}

// The list is taken by value because finish_numbered still needs its own in the order the colours
// were met.
std::vector<uint32_t> exact_table(std::vector<ColourCount> colours, int bits) {
    if (bits == 1) {
        std::sort(colours.begin(), colours.end(),
                  [](const ColourCount& a, const ColourCount& b) { return darker(a.colour, b.colour); });
    } else {
        std::sort(colours.begin(), colours.end(), more_frequent);
    }
    std::vector<uint32_t> table;
    for (const ColourCount& c : colours) table.push_back(c.colour);
    return table;
}

}  // namespace

int ExactIndexer::FewColours::number_of(uint32_t colour, size_t most) {
    // Probing steps to the next slot and wraps at the end. It stops because at most 256 of the
    // 1024 slots are ever filled.
    for (size_t s = slot(colour);; s = (s + 1) & (kSlots - 1)) {
        // The added 1 gives black the key 1, so that it is not mistaken for an empty slot.
        if (keys_[s] == colour + 1) return numbers_[s];
        if (keys_[s] == 0) {
            if (colours_.size() == most) return -1;
            keys_[s] = colour + 1;
            // With at most 256 colours the highest number is 255, which fits a byte.
            numbers_[s] = static_cast<uint8_t>(colours_.size());
            colours_.push_back(ColourCount{colour, 0});
            return numbers_[s];
        }
    }
}

ExactIndexer::ExactIndexer(int width, int height, int bits) : bits_(bits) {
    out_.width = width;
    out_.height = height;
    out_.indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

bool ExactIndexer::add(std::span<const uint32_t> pixels) {
    // Comparing with the room left, rather than adding to done_, cannot overflow.
    if (pixels.size() > out_.indices.size() - done_) return false;
    const size_t most = size_t{1} << bits_;
    uint8_t* index = out_.indices.data() + done_;
    uint8_t* const indices_end = out_.indices.data() + out_.indices.size();
    const uint32_t* pixel = pixels.data();
    const uint32_t* const end = pixel + pixels.size();
    while (pixel != end) {  // a run of one colour at a time
        // Clearing the top byte also ensures that no pixel matches the starting value of recent_.
        const uint32_t colour = *pixel & 0xFFFFFF;
        const uint32_t* run_end = pixel + 1;
        // Two pixels at a time while both are the run's colour: screens are long runs mostly.
        const uint64_t both = uint64_t{colour} << 32 | colour;
        for (uint64_t two; end - run_end >= 2; run_end += 2) {
            std::memcpy(&two, run_end, 8);
            // The mask ignores the unused top byte of both pixels. A mismatch may still hide one
            // matching pixel, which the next loop picks up.
            if ((two & 0x00FFFFFF00FFFFFFu) != both) break;
        }
        while (run_end != end && (*run_end & 0xFFFFFF) == colour) ++run_end;
        // Text takes turns between two colours: the last two are looked up first.
        int number;
        if (colour == recent_[0].colour) {
            number = recent_[0].number;
        } else if (colour == recent_[1].colour) {
            number = recent_[1].number;
            std::swap(recent_[0], recent_[1]);
        } else {
            number = few_.number_of(colour, most);
            // Part of this batch may already be counted and indexed while done_ has not moved, so
            // the indexer is no use after a false.
            if (number < 0) return false;
            recent_[1] = recent_[0];
            recent_[0] = Recent{colour, number};
        }
        const auto length = static_cast<size_t>(run_end - pixel);
        counts_[static_cast<size_t>(number)] += length;
        // The short runs of letters in one or two stores of eight; bytes written past a run
        // belong to the runs still to come, which overwrite them.
        if (length <= 16 && indices_end - index >= 8) {
            // The multiplication repeats the number in all eight bytes: 3 becomes
            // 0x0303030303030303.
            const uint64_t eight = 0x0101010101010101u * static_cast<uint8_t>(number);
            std::memcpy(index, &eight, 8);
            // The second store ends exactly at the run's end and may overlap the first: a run of
            // 11 writes bytes 0 to 7, then 3 to 10.
            if (length > 8) std::memcpy(index + length - 8, &eight, 8);
        } else {
            std::memset(index, number, length);
        }
        index += length;
        pixel = run_end;
    }
    done_ += pixels.size();
    return true;
}

IndexedPicture ExactIndexer::finish() && {
    IndexedPicture out = std::move(*this).finish_numbered();
    out.settle_numbering();
    return out;
}

IndexedPicture ExactIndexer::finish_numbered() && {
    std::vector<ColourCount>& colours = few_.colours();
    // Colour i was given number i, so its count is counts_[i]. This must come before exact_table,
    // which sorts by count above 1 bit.
    for (size_t i = 0; i < colours.size(); ++i) colours[i].count = static_cast<uint32_t>(counts_[i]);
    out_.colours = exact_table(colours, bits_);
    // Maps each number to its place in the table: at 8 bits, blue met first with 10 pixels and
    // white next with 90 give the table white, blue and the places 1, 0.
    std::vector<uint8_t> place(256);
    bool in_order = true;
    for (size_t i = 0; i < colours.size(); ++i) {
        auto at = std::find(out_.colours.begin(), out_.colours.end(), colours[i].colour) - out_.colours.begin();
        place[i] = static_cast<uint8_t>(at);
        in_order = in_order && place[i] == i;
    }
    // When the colours were met in table order the indices are already right, and no numbering is
    // handed on.
    if (!in_order) out_.numbering = std::move(place);
    return std::move(out_);
}

IndexedPicture quantize_picture(const TruePicture& picture, int bits) {
    ExactIndexer exact(picture.width, picture.height, bits);
    if (exact.add(picture.pixels)) return std::move(exact).finish();
    return index_picture(picture, choose_colour_table(picture, bits));
}

std::vector<uint32_t> choose_colour_table(const TruePicture& picture, int bits) {
    size_t most = size_t{1} << bits;
    if (picture.pixels.empty()) return {};
    // At 1 bit even an exact table is sorted darker first, as is the chosen pair below.
    if (auto exact = distinct_colours(picture, most)) return exact_table(std::move(*exact), bits);
    ColourSummary colours = summarise_colours(picture);
    if (bits > 1) return reduce_colours(colours, most);
    std::vector<uint32_t> table = choose_two_colours(picture, colours);
    std::sort(table.begin(), table.end(), darker);
    return table;
}

IndexedPicture index_picture(const TruePicture& picture, std::vector<uint32_t> table) {
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.indices.resize(picture.pixels.size());
    NearestColour nearest(table);
    // The mapping must be done before the table is moved into the result.
    nearest.map(picture.pixels, out.indices.data());
    out.colours = std::move(table);
    return out;
}

}  // namespace kapt
