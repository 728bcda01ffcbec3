#pragma once
// The Windows key of a registry root named in a registry line or the record.
#include <windows.h>

#include "app/core/installer/RegistryLine.h"

namespace devudo {

HKEY RegistryRootKey(TRegistryRoot root);

}  // namespace devudo
