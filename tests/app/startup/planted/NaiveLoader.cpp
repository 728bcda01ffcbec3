// Loads a DLL by its bare name with the default search order, as an unguarded
// program would; it shows that a planted DLL is found by such a program.
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    return LoadLibraryA(argv[1]) != nullptr ? 0 : 1;
}
