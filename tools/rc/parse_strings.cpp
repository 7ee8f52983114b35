// STRINGTABLE: numbered strings, gathered into the platform's blocks of sixteen.
#include "script_parser.h"

namespace rc {

// Strings from several tables can land in the same block, since string_blocks_ lives as long as
// the parser. A block keeps the memory flags and position of the table that opened it.
void ScriptParser::parse_string_table(const Token& keyword) {
    uint16_t flags = parse_memory_options(kMoveable | kPure | kDiscardable);
    Token begin = expect_begin("the string table");
    bool any = false;
    while (!at_end_of_block(begin)) {
        SourcePos pos = in_.peek().pos;
        StringDef entry;
        entry.id = command_id("string id");
        accept_comma();
        entry.text = expect_string("the string").text;
        any = true;

        // Ids 0 to 15 give block 1, 16 to 31 give block 2, and 65535 gives 4096.
        uint16_t block_number = static_cast<uint16_t>(entry.id / 16 + 1);
        auto it = string_blocks_.find(block_number);
        if (it == string_blocks_.end()) {
            ResourceDef block;
            block.type = ResType::String;
            block.name.id = block_number;
            block.memory_flags = flags;
            block.content = StringBlockDef{};
            block.pos = keyword.pos;
            // The size before push_back is the index of the new block. An index stays valid when
            // the vector grows, where a pointer would not.
            it = string_blocks_.emplace(block_number, script_.resources.size()).first;
            script_.resources.push_back(std::move(block));
        }
        auto& strings = std::get<StringBlockDef>(script_.resources[it->second].content).strings;
        // Equal ids fall in the same block, so searching this one is enough.
        for (const StringDef& s : strings)
            if (s.id == entry.id) fail(pos, "string " + std::to_string(entry.id) + " is defined twice");
        strings.push_back(std::move(entry));
    }
    if (!any) fail(begin.pos, "the string table is empty");
}

}  // namespace rc
