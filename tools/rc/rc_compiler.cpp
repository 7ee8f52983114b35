/*
 * Runs the resource compiler from the command line to the finished output file. run sorts the
 * arguments, has the script compiled and the module definition read, and passes both to emit_cpp
 * for the text to write. Compiling a script means joining a symbol table, a preprocessor and a
 * parser for that one script. Failures travel as exceptions up to run, which prints them and
 * returns 1.
 */
#include "rc_compiler.h"

#include <unistd.h>

#include <fstream>
#include <ostream>

#include "preprocessor.h"
#include "script_parser.h"

namespace rc {

namespace {

constexpr size_t kMaxScriptBytes = 4u << 20;

// The temporary file lies beside the target, so the rename stays within one file system and swaps
// the file in one step. The process id keeps two runs at the same time from sharing a temporary
// file.
void write_atomically(const std::filesystem::path& out, const std::string& text) {
    std::filesystem::path temp = out;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) fail({out.string(), 0}, "cannot create '" + temp.string() + "'");
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered text, so a full disk shows up in the test below, before the
        // old output is replaced.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            fail({out.string(), 0}, "cannot write '" + temp.string() + "'");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        fail({out.string(), 0}, "cannot replace the file: " + ec.message());
    }
}

}  // namespace

Script compile_script(const std::string& text, const std::string& file_name,
                      const std::filesystem::path& base_dir) {
    // Shared by both: the preprocessor enters the #define lines and the parser looks names up.
    // Both hold references, so the table has to outlive them.
    SymbolTable symbols;
    Preprocessor in(text, file_name, base_dir, symbols);
    return ScriptParser(in, symbols).parse();
}

Script compile_script_file(const std::filesystem::path& path) {
    std::string text = read_file(path, kMaxScriptBytes, {path.string(), 0});
    return compile_script(text, path.string(), path.parent_path());
}

int run(int argc, const char* const* argv, std::ostream& err) {
    std::filesystem::path script, def, out;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc && out.empty()) {
            out = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
            script = arg;
        } else if (!arg.empty() && arg[0] != '-' && def.empty()) {
            def = arg;
        } else {
            // An unknown option, a third file name, a second -o or one without a value ends here.
            // The emptied script name leads to the usage message.
            script.clear();
            break;
        }
    }
    if (script.empty() || def.empty() || out.empty()) {
        err << "usage: rc script.rc module.def -o out.cpp\n";
        return 1;
    }
    try {
        Script compiled = compile_script_file(script);
        ModuleDef module = parse_module_definition_file(def);
        std::string names = script.filename().string() + " and " + def.filename().string();
        // The text is complete before the file is touched, so an error in emit_cpp leaves an
        // existing output as it was.
        write_atomically(out, emit_cpp(compiled, module, names));
    } catch (const RcError& e) {
        err << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "rc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace rc
