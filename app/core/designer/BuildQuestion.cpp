/*
 * The empty list is tested first and its question stands alone. The shortcut question is asked
 * only when a shortcut name is set and the first listed entry is a folder.
 */
#include "app/core/designer/BuildQuestion.h"

#include "app/core/designer/PackedFiles.h"

namespace devudo {

std::string BuildQuestion(const TDefinition& definition) {
    if (definition.Files.empty()) {
        return "Lista plików jest pusta: instalka nie zainstaluje żadnego pliku, a jej deinstalator nie usunie sam "
               "siebie. Utworzyć ją mimo to?";
    }
    // The shortcut leads to the first file packed, here the folder's first.
    if (!definition.ShortcutName.empty() && IsFolderEntry(definition.Files.front().Path)) {
        return "Pierwsza pozycja listy plików to folder, a nie plik: skrót na pulpicie \"" + definition.ShortcutName +
               "\" poprowadzi do pierwszego pliku tego folderu. Utworzyć instalkę mimo to?";
    }
    return std::string();
}

}  // namespace devudo
