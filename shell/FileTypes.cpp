/*
 * Registers a file type by writing default values under HKEY_CLASSES_ROOT. The extension's key
 * points to a type key, and that key holds the description, the icon and the open command.
 * AssociatedProgram reads the open command back and cuts it down to the program path by fixed
 * positions, so it only fits a command of the exact shape RegisterFileType writes.
 */
#include "shell/FileTypes.h"

#include "common/TextUtils.h"
#include "shell/Registry.h"

namespace devudo {

namespace {

const char* const kCommandSubkey = "\\shell\\open\\command";

// One default value; the key is closed before the next one is opened.
void WriteDefaultValue(const std::string& key, const std::string& value) {
    // Each call builds its own TRegistry, so the key is closed when registry leaves scope at the
    // end of the call.
    TRegistry registry(HKEY_CLASSES_ROOT);
    registry.OpenKey(key, true);
    registry.WriteString("", value);
}

}  // namespace

std::string FileTypeKeyName(const std::string& extension) { return RemoveChars(extension, ".") + "_auto_file"; }

void RegisterFileType(const std::string& extension, const std::string& programPath, const std::string& description) {
    const std::string typeKey = FileTypeKeyName(extension);
    WriteDefaultValue(extension, typeKey);
    WriteDefaultValue(typeKey, description.empty() ? extension + " file" : description);
    WriteDefaultValue(typeKey + "\\DefaultIcon", "\"" + programPath + "\",0\"");
    WriteDefaultValue(typeKey + "\\shell", "open");
    WriteDefaultValue(typeKey + kCommandSubkey, "\"" + programPath + "\" \"%1\"");
}

std::string AssociatedProgram(const std::string& extension) {
    std::string command;
    try {
        TRegistry registry(HKEY_CLASSES_ROOT);
        if (!registry.OpenKey(FileTypeKeyName(extension) + kCommandSubkey, false)) return std::string();
        command = registry.ReadString("");
    } catch (const Exception&) {
        return std::string();
    }
    // Cuts the opening quote and the closing `" "%1"`.
    if (command.size() < 7) return std::string();
    // For the command "C:\p.exe" "%1" (15 characters), substr(1, 8) gives C:\p.exe.
    return command.substr(1, command.size() - 7);
}

}  // namespace devudo
