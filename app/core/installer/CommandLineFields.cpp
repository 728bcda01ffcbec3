/*
 * Splits one command-list line into its three bar-separated fields and classifies the command
 * word, and cuts the install command text into trimmed, non-empty lines.
 */
#include "app/core/installer/CommandLineFields.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

TCommandFields SplitCommandLine(const std::string& line) {
    TCommandFields fields;
    // Only the word is upper-cased, so "copy" and "Copy" both give Copy.
    fields.Word = AsciiUpperCase(Trim(GetToken(1, line, '|')));
    fields.File = Trim(GetToken(2, line, '|'));
    fields.Params = Trim(GetToken(3, line, '|'));
    fields.Kind = CommandKindOf(fields.Word);
    return fields;
}

TCommandKind CommandKindOf(const std::string& upperWord) {
    if (upperWord == "COPY") return TCommandKind::Copy;
    if (upperWord == "MOVE") return TCommandKind::Move;
    if (upperWord == "DELETE" || upperWord == "DEL") return TCommandKind::Delete;
    if (upperWord == "CREATE") return TCommandKind::Create;
    return TCommandKind::Shell;
}

std::string CopyMoveTarget(const std::string& params) {
    // "\"C:\Dest\\\"" gives C:\Dest; parameters made only of quotes and backslashes give the empty
    // target.
    return TrimRightChars(RemoveChars(params, "\""), "\\");
}

std::vector<std::string> InstallCommandLines(const std::string& commandText) {
    std::vector<std::string> result;
    for (const std::string& line : SplitLines(commandText)) {
        std::string trimmed = Trim(line);
        if (!trimmed.empty()) result.push_back(trimmed);
    }
    return result;
}

}  // namespace devudo
