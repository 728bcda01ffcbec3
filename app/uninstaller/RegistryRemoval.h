#pragma once
// Removing one entry of the uninstall record's registry section.
#include "app/core/uninstaller/RegistryOwnership.h"
#include "shell/Registry.h"

namespace devudo {

// Denied: the entry is there, but its key cannot be opened with full access
// (a machine-wide key without administrator rights).
// Kept: the key holds a subkey or a value and was left as it is.
enum class TRemovalResult { Removed, Failed, Missing, Denied, Kept };

// A key entry: when the key exists below the root and the root can be opened
// with full access, the key goes with everything below it (Failed when the key
// itself could not be deleted); Denied when the root cannot be opened so;
// otherwise Missing.
// A value entry: when its key exists and can be opened with full access and the
// value is there, only that value goes; Denied when the key is refused to full
// access; otherwise Missing. The key stays.
// The registry's root is set to the entry's root.
TRemovalResult RemoveRecordedRegistryEntry(TRegistry& registry, const TRecordedRegistryEntry& entry);

// A key that the installation created above its recorded keys: removed when
// it holds nothing (no subkey, no value), Kept otherwise, Missing when it is
// not there. Nothing below it is ever deleted.
TRemovalResult RemoveKeyIfEmpty(const TRecordedRegistryEntry& entry);

}  // namespace devudo
