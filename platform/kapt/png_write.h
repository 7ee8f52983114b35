// A PNG file from an uncompressed packed DIB, without loss: a palette PNG with as few bits per
// pixel as the colours allow when the picture has at most 256 of them, 24-bit RGB otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dib_layout.h"
#include "dib_sink.h"

namespace kapt {

// 1, 4, 8 or 24 bits per pixel, uncompressed: the DIBs the PNG writer takes.
bool png_writable(const DibLayout& layout);

// False with the reason when the DIB is not one the writer takes (nothing is written then), or
// when libpng gives up part way (memory ran out): what reached the sink is then incomplete.
bool write_png_file(std::span<const uint8_t> packed_dib, ByteSink& sink, std::string& error);

}  // namespace kapt
