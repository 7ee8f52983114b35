/*
 * Answers every question about native windows from a newly fetched sway tree: views() asks over
 * IPC, find() looks an id up in the result, and the other calls build on one of the two. Nothing
 * is cached, so a window that has closed, or a sway that does not answer, gives an empty result.
 */
#include "x11/sway_windows.h"

namespace win16::driver::x11 {

std::vector<SwayView> SwayWindows::views() {
    const auto tree = ipc_.tree();
    return tree ? sway_views(*tree) : std::vector<SwayView>{};
}

std::optional<SwayView> SwayWindows::find(ForeignId id) {
    if (!is_native(id)) return std::nullopt;
    for (SwayView& view : views())
        if (view.native && id_of(view) == id) return std::move(view);
    return std::nullopt;
}

ForeignId SwayWindows::at(Point screen) {
    // The first frame hit decides, even when it is an X window's: that gives 0, not the native
    // window beneath it.
    for (const SwayView& view : views())
        if (view.frame.contains(screen)) return view.native ? id_of(view) : 0;
    return 0;
}

std::optional<Rect> SwayWindows::rect(ForeignId id, bool client_only) {
    const auto view = find(id);
    if (!view) return std::nullopt;
    return client_only ? view->client : view->frame;
}

std::string SwayWindows::title(ForeignId id) {
    const auto view = find(id);
    return view ? view->title : std::string();
}

void SwayWindows::raise(ForeignId id) {
    if (const auto view = find(id)) ipc_.command("[con_id=" + std::to_string(view->id) + "] focus");
}

ForeignId SwayWindows::active() {
    for (const SwayView& view : views())
        if (view.focused) return view.native ? id_of(view) : 0;
    return 0;
}

}  // namespace win16::driver::x11
