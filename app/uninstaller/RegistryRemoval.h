#pragma once
// Removing one entry of the uninstall record's registry section.
#include "app/core/RegistryOwnership.h"
#include "shell/Registry.h"

namespace devudo {

enum class TRemovalResult { Removed, Failed, Missing };

// A key entry: when the key exists below the root and the root can be opened
// with full access, the key goes with everything below it (Failed when the key
// itself could not be deleted); otherwise Missing.
// A value entry: when its key exists and can be opened with full access and the
// value is there, only that value goes; otherwise Missing. The key stays.
// The registry's root is set to the entry's root.
TRemovalResult RemoveRecordedRegistryEntry(TRegistry& registry, const TRecordedRegistryEntry& entry);

}  // namespace devudo
