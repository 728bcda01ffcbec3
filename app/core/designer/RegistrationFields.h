#pragma once
// The designer's "Wersja" and "Wydawca": two registry lines that write
// DisplayVersion and Publisher into the product's own entry in the list of
// installed programs (UninstallKey of the title). The fields hold no data of
// their own: they show and edit those lines, which are stored, packed and
// shown in the registry grid like any other.
#include <string>
#include <vector>

#include "app/core/designer/Definition.h"

namespace devudo {

// The value the rows give valueName in the title's entry: the last such row's
// (the one an installation leaves standing); empty when there is none.
std::string RegistrationFieldValue(const std::vector<TRegistryRow>& rows, const std::string& title,
                                   const std::string& valueName);

// Makes the rows give valueName the value: the last such row takes it and any
// other goes; none: a row is added at the end. An empty value removes them
// all. Rows that already say so are left as they are.
void SetRegistrationField(std::vector<TRegistryRow>& rows, const std::string& title, const std::string& valueName,
                          const std::string& value);

// The rows of the designer's fields follow the title from oldTitle's entry to
// newTitle's; every other row stays.
void RetitleRegistrationFields(std::vector<TRegistryRow>& rows, const std::string& oldTitle,
                               const std::string& newTitle);

}  // namespace devudo
