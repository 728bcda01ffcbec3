#pragma once
// What the designer asks before "Utwórz instalkę" builds a definition that
// makes an installer nobody would want: one that installs nothing, or one
// whose desktop shortcut has no listed file to lead to.
#include <string>

#include "app/core/designer/Definition.h"

namespace devudo {

// The question, or "" when the build goes ahead unasked.
std::string BuildQuestion(const TDefinition& definition);

}  // namespace devudo
