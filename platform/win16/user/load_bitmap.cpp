// LoadBitmap: a bitmap resource of the program made into a GDI bitmap. USER's on the platform,
// as it makes a GDI object; the kernel only finds the resource's bytes.
#include "internal/gdi_internal.h"
#include "kernel/resource_lookup.h"
#include "win16.h"

using namespace win16;

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (!instance || !name) return HBITMAP();
    const res::Resource* r = res::find_resource(win16_program_module, res::Type::Bitmap, name);
    if (!r || !r->data) return HBITMAP();
    auto* blob = static_cast<const res::Blob*>(r->data);
    PixelBuffer pixels;
    std::string error;
    if (!gdi::decode_dib(blob->data, blob->size, pixels, error)) return HBITMAP();
    return gdi::create_bitmap(std::move(pixels));
}
