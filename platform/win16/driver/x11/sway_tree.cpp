#include "x11/sway_tree.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "x11/text.h"

namespace win16::driver::x11 {
namespace {

using Json = nlohmann::json;

// Deeper than any real tree; a deeper one is not walked further.
constexpr int kMaxDepth = 64;

bool get_int(const Json& object, const char* key, int64_t& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    out = it->get<int64_t>();
    return true;
}

bool get_coordinate(const Json& object, const char* key, int& out) {
    int64_t value = 0;
    if (!get_int(object, key, value) || value < -(1 << 20) || value > (1 << 20)) return false;
    out = static_cast<int>(value);
    return true;
}

bool get_rect(const Json& con, const char* key, Rect& out) {
    auto it = con.find(key);
    if (it == con.end() || !it->is_object()) return false;
    int x = 0, y = 0, w = 0, h = 0;
    if (!get_coordinate(*it, "x", x) || !get_coordinate(*it, "y", y) ||
        !get_coordinate(*it, "width", w) || !get_coordinate(*it, "height", h) || w < 0 || h < 0)
        return false;
    out = Rect{x, y, x + w, y + h};
    return true;
}

std::string get_string(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

bool get_bool(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

const Json* children(const Json& con, const char* key) {
    auto it = con.find(key);
    return it != con.end() && it->is_array() ? &*it : nullptr;
}

// A con that shows a program: it has a pid and no children of its own.
bool is_view(const Json& con) {
    int64_t pid = 0;
    const Json* nodes = children(con, "nodes");
    return get_int(con, "pid", pid) && pid > 0 && (!nodes || nodes->empty());
}

// parent: where the enclosing node (a split container, or the workspace) begins, from which sway
// measures the title bar (deco_rect); the con's own rect leaves the title bar out.
void add_view(const Json& con, Point parent, std::vector<SwayView>& out) {
    SwayView view;
    Rect inner, title_bar;
    if (!get_int(con, "id", view.id) || view.id <= 0 || !get_rect(con, "rect", view.frame) ||
        !get_rect(con, "window_rect", inner) || !get_rect(con, "deco_rect", title_bar) ||
        !get_bool(con, "visible"))
        return;
    view.client = offset(inner, view.frame.left, view.frame.top);
    view.frame = unite(view.frame, offset(title_bar, parent.x, parent.y));
    // A title is another program's text, as an X window's is.
    view.title = sanitize_utf8(get_string(con, "name"), kMaxTitleBytes);
    const std::string shell = get_string(con, "shell");
    if (shell.empty()) return;
    view.native = shell != "xwayland";
    view.focused = get_bool(con, "focused");
    int64_t fullscreen_mode = 0;
    view.fullscreen = get_int(con, "fullscreen_mode", fullscreen_mode) && fullscreen_mode != 0;
    view.floating = get_string(con, "type") == "floating_con";
    // X window ids have 29 bits; anything else is not one.
    int64_t x_window = 0;
    if (!view.native && get_int(con, "window", x_window) && x_window > 0 && x_window < (int64_t{1} << 29))
        view.x_window = static_cast<uint32_t>(x_window);
    out.push_back(std::move(view));
}

Point origin_of(const Json& node) {
    Rect r;
    return get_rect(node, "rect", r) ? Point{r.left, r.top} : Point{};
}

// The views in con and below, in the order given (floating lists are reversed by the caller).
void collect(const Json& con, Point parent, int depth, std::vector<SwayView>& out) {
    if (depth > kMaxDepth || !con.is_object()) return;
    if (is_view(con)) {
        add_view(con, parent, out);
        return;
    }
    for (const char* key : {"nodes", "floating_nodes"})
        if (const Json* list = children(con, key))
            for (const Json& child : *list) collect(child, origin_of(con), depth + 1, out);
}

void collect_workspace(const Json& workspace, std::vector<SwayView>& out) {
    std::vector<SwayView> views;
    const Point origin = origin_of(workspace);
    if (const Json* list = children(workspace, "floating_nodes"))
        for (auto it = list->rbegin(); it != list->rend(); ++it) collect(*it, origin, 1, views);
    if (const Json* list = children(workspace, "nodes"))
        for (const Json& child : *list) collect(child, origin, 1, views);
    std::stable_partition(views.begin(), views.end(), [](const SwayView& v) { return v.fullscreen; });
    out.insert(out.end(), views.begin(), views.end());
}

}  // namespace

std::vector<SwayView> sway_views(const std::string& tree_json) {
    std::vector<SwayView> views;
    const Json root = Json::parse(tree_json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return views;
    const Json* outputs = children(root, "nodes");
    if (!outputs) return views;
    for (const Json& output : *outputs) {
        if (!output.is_object() || get_string(output, "type") != "output") continue;
        const std::string shown = get_string(output, "current_workspace");
        if (const Json* workspaces = children(output, "nodes"))
            for (const Json& workspace : *workspaces)
                if (workspace.is_object() && get_string(workspace, "type") == "workspace" &&
                    get_string(workspace, "name") == shown)
                    collect_workspace(workspace, views);
    }
    return views;
}

}  // namespace win16::driver::x11
