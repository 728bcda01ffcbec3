// What the program does with an exception that nobody caught: name it on the
// error stream and stop. This replaces libstdc++'s default handler, which names
// the exception's type through the C++ demangler; that alone would add some
// 50 KB to the program and so to every installer and uninstaller it writes.
// No printf either: its formatter would bring some 25 KB more.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    static bool entered = false;
    if (!entered) {
        entered = true;
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& error) {
                std::fputs("terminate called after throwing an exception: ", stderr);
                std::fputs(error.what(), stderr);
                std::fputs("\n", stderr);
            } catch (...) {
                std::fputs("terminate called after throwing an exception of an unknown type\n", stderr);
            }
        } else {
            std::fputs("terminate called without an active exception\n", stderr);
        }
    }
    std::abort();
}

}  // namespace __gnu_cxx
