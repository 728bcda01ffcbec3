// The standard library reports its own errors (a string position past the end,
// a vector past its largest size, a thread that cannot start) through the
// std::__throw_* functions. libstdc++'s definitions throw std::logic_error and
// std::system_error, which keep their text in the library's older
// reference-counted string: linking them would bring that string's whole code
// (with its unwind tables some 60 KB) into the program and so into every
// installer and uninstaller. libstdc++ lets a program define these functions
// itself; here allocation failures stay what they were, and every other error
// becomes the program's own Exception with the library's text, or for a
// system error the program's own reason in words.
#include <bits/functexcept.h>

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "common/Errors.h"
#include "common/FileSystem.h"

namespace {

// The library's formats use only %s, %zu and %% (its own formatter knows no
// more); the printf family would bring its whole floating-point formatter.
std::string FormatLibraryText(const char* format, va_list arguments) {
    std::string text;
    for (const char* at = format; *at; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            text += va_arg(arguments, const char*);
            ++at;
        } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
            text += std::to_string(va_arg(arguments, std::size_t));
            at += 2;
        } else if (at[0] == '%' && at[1] == '%') {
            text += '%';
            ++at;
        } else {
            text += *at;
        }
    }
    return text;
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* text) { throw devudo::Exception(text); }
void __throw_domain_error(const char* text) { throw devudo::Exception(text); }
void __throw_invalid_argument(const char* text) { throw devudo::Exception(text); }
void __throw_length_error(const char* text) { throw devudo::Exception(text); }
void __throw_out_of_range(const char* text) { throw devudo::Exception(text); }
void __throw_out_of_range_fmt(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatLibraryText(format, arguments);
    va_end(arguments);
    throw devudo::Exception(text);
}
void __throw_runtime_error(const char* text) { throw devudo::Exception(text); }
void __throw_range_error(const char* text) { throw devudo::Exception(text); }
void __throw_overflow_error(const char* text) { throw devudo::Exception(text); }
void __throw_underflow_error(const char* text) { throw devudo::Exception(text); }
void __throw_system_error(int code) { throw devudo::Exception(devudo::ErrnoReason(code)); }

}  // namespace std
