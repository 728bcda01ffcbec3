#pragma once
// One installer definition as plain data: every field the designer edits, the
// definition set files store and the installer assembly packs. The designer
// window copies its controls into a TDefinition and back; nothing here knows
// about windows.
#include <string>
#include <vector>

namespace devudo {

// One entry of the file list: a source path and its Start-menu mark. The first
// entry of the list is the desktop shortcut's target, marked or not.
struct TFileEntry {
    std::string Path;
    bool Marked = false;

    bool operator==(const TFileEntry& other) const { return Path == other.Path && Marked == other.Marked; }
};

// One row of the registry grid, kept as the line that is stored and packed:
// key=name=value. The grid shows it split at the first "=": the key column is
// the text before it, the value column (name=value) the rest. A line without
// "=" is all key with an empty value; the line itself stays as it was read.
struct TRegistryRow {
    std::string Line;

    std::string Key() const {
        std::string::size_type eq = Line.find('=');
        return eq == std::string::npos ? Line : Line.substr(0, eq);
    }
    std::string Value() const {
        std::string::size_type eq = Line.find('=');
        return eq == std::string::npos ? std::string() : Line.substr(eq + 1);
    }
    // The line of a grid row: key column, "=", value column.
    static TRegistryRow FromKeyValue(const std::string& key, const std::string& value) {
        return TRegistryRow{key + "=" + value};
    }

    bool operator==(const TRegistryRow& other) const { return Line == other.Line; }
};

// The whole definition; the member initialisers are the designer's start values.
struct TDefinition {
    std::string Title = "Tarvelo Vostrel";
    std::string BannerPath;   // a BMP picture; empty: no picture
    std::string LicencePath;  // a plain-text or RTF file; empty: no licence page
    std::vector<TFileEntry> Files;
    std::string MasterRoot = "Tarvelo\\Vostrel";
    std::string ShortcutName = "Vostrel";  // empty: no desktop shortcut, no Start-menu folder
    std::vector<TRegistryRow> RegistryRows;  // the grid starts empty
    std::string Commands;           // install command list, exactly as typed
    std::string UninstallCommands;  // uninstall command list, exactly as typed

    bool operator==(const TDefinition& other) const {
        return Title == other.Title && BannerPath == other.BannerPath && LicencePath == other.LicencePath &&
               Files == other.Files && MasterRoot == other.MasterRoot && ShortcutName == other.ShortcutName &&
               RegistryRows == other.RegistryRows && Commands == other.Commands &&
               UninstallCommands == other.UninstallCommands;
    }
};

}  // namespace devudo
