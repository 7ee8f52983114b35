// Reads the script and the files it includes, obeys #include, #define, #undef, #ifdef, #ifndef,
// #else and #endif, and hands the remaining tokens of the script to the parser. From headers
// (.h files) only the directives count: the rest is C code that a script has no use for.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "symbols.h"
#include "token_source.h"

namespace rc {

// Reads a whole file, refusing anything larger than max_bytes.
std::string read_file(const std::filesystem::path& path, size_t max_bytes, const SourcePos& from);

class Preprocessor : public TokenSource {
public:
    // base_dir: where the file's quoted #include names are looked up.
    Preprocessor(std::string text, std::string file_name, std::filesystem::path base_dir,
                 SymbolTable& symbols);
    ~Preprocessor() override;

    const Token& peek() override;
    Token next() override;

    // The directory of the script itself, for the files that resources name.
    const std::filesystem::path& base_dir() const { return base_dir_; }

private:
    struct Frame;
    Token fetch();
    void handle_directive(const Token& directive);
    void include(const Token& directive, std::vector<Token>& line);
    void define(const Token& directive, std::vector<Token>& line);
    bool skipping() const;

    std::vector<std::unique_ptr<Frame>> frames_;
    std::filesystem::path base_dir_;
    SymbolTable& symbols_;
    Token lookahead_;
    bool have_lookahead_ = false;
};

}  // namespace rc
