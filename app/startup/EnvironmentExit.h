#pragma once
// The runtime environment's exit work, with what the user is told of it.
namespace devudo {

class TRuntimeEnvironment;

// Shuts the environment down; a file that could not be deleted from its
// temporary folder is reported with a beep and "Nie mogę usunąć pliku: <its
// name>" in an information box. Throws nothing: the program is ending.
void ShutDownEnvironment(TRuntimeEnvironment& environment);

}  // namespace devudo
