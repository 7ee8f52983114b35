// The resource compiler's front end on any text: the script parser (with its preprocessor, whose
// #include and resource file names resolve in res/) and the module-definition parser. Damaged
// text must end in an RcError with a message, never another exception; what compiles must emit,
// the same way twice, and every text of it must survive the trip through a C++ string literal.
#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include "fuzz_check.h"
#include "rc_compiler.h"

namespace {

// Reads back what cpp_string_literal wrote: the bytes between the quotes, escapes resolved.
bool unquote(const std::string& literal, std::string& out) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return false;
    out.clear();
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '"' || c == '\n') return false;  // would end or break the literal
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= literal.size() - 1) return false;  // a backslash before the closing quote
        const char e = literal[i];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e >= '0' && e <= '7') {
            unsigned value = 0;
            int digits = 0;
            while (digits < 3 && i < literal.size() - 1 && literal[i] >= '0' && literal[i] <= '7') {
                value = value * 8 + static_cast<unsigned>(literal[i] - '0');
                ++i;
                ++digits;
            }
            --i;
            if (value > 0xFF) return false;
            out += static_cast<char>(value);
        } else {
            return false;  // no other escape is ever written
        }
    }
    return true;
}

void check_literal(const std::string& text) {
    std::string back;
    FUZZ_CHECK(unquote(rc::cpp_string_literal(text), back) && back == text, "a text does not survive as a C++ literal");
}

void check_menu(const std::vector<rc::MenuItemDef>& items) {
    for (const auto& item : items) {
        check_literal(item.text);
        check_menu(item.items);
    }
}

void check_texts(const rc::Script& script) {
    for (const rc::ResourceDef& r : script.resources) {
        check_literal(r.name.name);
        check_literal(r.type_name);
        if (const auto* menu = std::get_if<rc::MenuDef>(&r.content)) check_menu(menu->items);
        if (const auto* dialog = std::get_if<rc::DialogDef>(&r.content)) {
            for (const std::string* s : {&dialog->caption, &dialog->menu, &dialog->class_name, &dialog->face})
                check_literal(*s);
            for (const auto& control : dialog->controls) {
                check_literal(control.class_name);
                check_literal(control.text);
            }
        }
        if (const auto* block = std::get_if<rc::StringBlockDef>(&r.content)) {
            for (const auto& s : block->strings) {
                check_literal(s.text);
                // A string lives in the block that its number names.
                FUZZ_CHECK(r.name.is_number() && s.id / 16 + 1 == r.name.id, "string " + std::to_string(s.id));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path resources = PICTAVO_SOURCE_DIR "/res";
    try {
        const rc::Script script = rc::compile_script(text, "fuzz.rc", resources);
        check_texts(script);
        const std::string first = rc::emit_cpp(script, rc::ModuleDef{}, "fuzz.rc");
        const std::string again = rc::emit_cpp(rc::compile_script(text, "fuzz.rc", resources), rc::ModuleDef{}, "fuzz.rc");
        FUZZ_CHECK(first == again, "the same script emitted twice differs");
    } catch (const rc::RcError& e) {
        FUZZ_CHECK(!e.message().empty() && !e.pos().file.empty(), "an error without a message or place");
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the script parser threw something other than an RcError: ") + e.what());
    }
    try {
        const rc::ModuleDef module = rc::parse_module_definition(text, "fuzz.def");
        rc::emit_cpp(rc::Script{}, module, "fuzz.def");
    } catch (const rc::RcError& e) {
        FUZZ_CHECK(!e.message().empty(), "an error without a message");
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the module-definition parser threw something other than an RcError: ") + e.what());
    }
    return 0;
}
