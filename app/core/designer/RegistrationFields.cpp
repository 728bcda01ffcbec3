/*
 * Edits the designer's version and publisher fields as ordinary registry rows. Each row is parsed
 * on its own with HKEY_CURRENT_USER in force. It belongs to a field only when it spells out its
 * root, holds a string and addresses the title's uninstall key with the field's value name,
 * compared without letter case. The last such row holds the field's value. Setting rewrites or
 * drops matching rows in place, and retitling moves them to the new title's key.
 */
#include "app/core/designer/RegistrationFields.h"

#include "app/core/installer/RegistryLine.h"
#include "app/core/run/UninstallRegistration.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/AnsiCase.h"

namespace devudo {

namespace {

// A text line naming its root, in the title's entry, for valueName.
bool IsFieldRow(const TRegistryRow& row, const std::string& title, const std::string& valueName) {
    // Because the row is read without the rows before it, NamesRoot is required: a line that leans
    // on an earlier root cannot be judged alone. Undefined lines and "B" or "I" lines never match.
    const TRegistryEntry entry = ParseRegistryLine(row.Line, TRegistryRoot::CurrentUser);
    return entry.NamesRoot && !entry.Undefined() && entry.Type == TRegistryValueType::String &&
           AnsiSameText(entry.RecordedKey, UninstallKey(title)) && AnsiSameText(entry.ValueName, valueName);
}

bool IsAnyFieldRow(const TRegistryRow& row, const std::string& title, std::string& valueName) {
    // DisplayVersion is tried before Publisher; the first match fills valueName.
    for (const char* name : {registration::kDisplayVersion, registration::kPublisher}) {
        if (IsFieldRow(row, title, name)) {
            valueName = name;
            return true;
        }
    }
    return false;
}

TRegistryRow FieldRow(const std::string& title, const std::string& valueName, const std::string& value) {
    // No type letter and fields joined by "=", so the row reads back as a string value.
    return TRegistryRow{UninstallKey(title) + "=" + valueName + "=" + value};
}

int LastFieldRow(const std::vector<TRegistryRow>& rows, const std::string& title, const std::string& valueName) {
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i)
        if (IsFieldRow(rows[static_cast<size_t>(i)], title, valueName)) return i;
    return -1;
}

}  // namespace

std::string RegistrationFieldValue(const std::vector<TRegistryRow>& rows, const std::string& title,
                                   const std::string& valueName) {
    const int last = LastFieldRow(rows, title, valueName);
    if (last < 0) return std::string();
    return ParseRegistryLine(rows[static_cast<size_t>(last)].Line, TRegistryRoot::CurrentUser).StringData;
}

void SetRegistrationField(std::vector<TRegistryRow>& rows, const std::string& title, const std::string& valueName,
                          const std::string& value) {
    // With rows [A=1.0, X, B=1.0] and value "2.0": last is B, A is dropped, X stays and B is
    // rewritten, giving [X, B=2.0]. An empty value drops A and B both.
    const int last = LastFieldRow(rows, title, valueName);
    std::vector<TRegistryRow> kept;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TRegistryRow& row = rows[static_cast<size_t>(i)];
        if (i != last && IsFieldRow(row, title, valueName)) continue;
        if (i == last && value.empty()) continue;
        // A row that gives the value already keeps its own spelling.
        if (i == last && RegistrationFieldValue({row}, title, valueName) != value) {
            kept.push_back(FieldRow(title, valueName, value));
            continue;
        }
        kept.push_back(row);
    }
    // With no matching row, a new one is appended at the end.
    if (last < 0 && !value.empty()) kept.push_back(FieldRow(title, valueName, value));
    rows = std::move(kept);
}

void RetitleRegistrationFields(std::vector<TRegistryRow>& rows, const std::string& oldTitle,
                               const std::string& newTitle) {
    // Titles that differ only in case still rewrite the rows into the new spelling.
    if (oldTitle == newTitle) return;
    for (TRegistryRow& row : rows) {
        std::string valueName;
        if (!IsAnyFieldRow(row, oldTitle, valueName)) continue;
        const TRegistryEntry entry = ParseRegistryLine(row.Line, TRegistryRoot::CurrentUser);
        // The row is rebuilt from its parsed value name and value, so any other spelling of the
        // old line is replaced.
        row = FieldRow(newTitle, entry.ValueName, entry.StringData);
    }
}

}  // namespace devudo
