/*
 * Maps each TRegistryRoot value to the matching predefined Windows registry handle.
 */
#include "app/run/RegistryRootKey.h"

namespace devudo {

HKEY RegistryRootKey(TRegistryRoot root) {
    switch (root) {
    case TRegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case TRegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case TRegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case TRegistryRoot::Users: return HKEY_USERS;
    case TRegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    }
    // Reached only by a value outside the listed enumerators, which falls back to the current
    // user's key.
    return HKEY_CURRENT_USER;
}

}  // namespace devudo
