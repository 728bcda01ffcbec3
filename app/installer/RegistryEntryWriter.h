#pragma once
// Writing the registry entry lines of a package, one line at a time.
#include <windows.h>

#include <string>
#include <vector>

#include "app/core/installer/RegistryLine.h"
#include "app/core/uninstaller/RegistryOwnership.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "app/installer/RunJournal.h"
#include "shell/Registry.h"

namespace devudo {

// The registry access shared by all lines of one list: the root in force
// (HKEY_CURRENT_USER until a line names another) and what counts as created by
// the product (see RegistryOwnership.h).
struct TRegistryListAccess {
    explicit TRegistryListAccess(TRegistryOwnership& ownership) : Ownership(ownership) {}
    TRegistry Registry{HKEY_CURRENT_USER};
    TRegistryRoot RootInForce = TRegistryRoot::CurrentUser;
    TRegistryOwnership& Ownership;
    // The levels above a line's key that the lines created, outermost first,
    // each once ("HKEY_CURRENT_USER\Software\Tarvelo" for a new key
    // "...\Tarvelo\Vostrel"): the record lists them for removal once empty.
    std::vector<std::string> CreatedParentKeys;
    // Where the keys a line makes and the values it replaces are journalled
    // before the write, so that a rollback can undo it; null: nowhere.
    TRunJournal* Journal = nullptr;
};

// Writes the value of one line (after the placeholders were replaced): REG_DWORD
// for the type letters "B" and "I", REG_SZ otherwise, an empty name meaning the
// key's default value; the key and its missing levels are created. A value the
// system refuses raises ERegistryException naming it.
//
// The record gets the line's key, named under the root it was written to (once
// without regard to letter case), when the product created that key; when the key existed before,
// only a value the installation created there is recorded, as a value entry,
// and a value that existed before and is overwritten is not recorded at all.
//
// A line beginning with "\" (no root text) or with "=" (no key) has no meaning
// and is passed over: nothing is written or recorded, the root in force stays.
void WriteRegistryEntry(const std::string& line, TRegistryListAccess& access, TUninstallRecord& record);

}  // namespace devudo
