/*
 * Finds a resource by scanning the script in order, by text name or by number; a numbered resource
 * never answers to a text name, nor the reverse.
 */
#include "model.h"

#include "lexer.h"

namespace rc {

const ResourceDef* Script::find(ResType type, const std::string& name) const {
    for (const auto& r : resources)
        if (r.type == type && r.type_name.empty() && !r.name.is_number() && equal_ignoring_case(r.name.name, name))
            return &r;
    return nullptr;
}

const ResourceDef* Script::find(ResType type, uint16_t id) const {
    for (const auto& r : resources)
        if (r.type == type && r.type_name.empty() && r.name.is_number() && r.name.id == id) return &r;
    return nullptr;
}

}  // namespace rc
