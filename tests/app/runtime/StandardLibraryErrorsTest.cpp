// The program's own definitions of the library's error functions, linked here
// as in the program: what the library reports must still arrive as an
// exception with a readable text, of a type the program's handlers catch.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/Errors.h"

namespace devudo {
namespace {

TEST(StandardLibraryErrors, LibraryErrorsArriveAsTheProgramsExceptionWithTheLibrarysText) {
    const struct {
        const char* name;
        std::function<void()> fail;
        std::string text;  // the beginning of what()
    } cases[] = {
        {"substr past the end", [] { (void)std::string("abc").substr(4); },
         "basic_string::substr: __pos (which is 4) > this->size() (which is 3)"},
        {"vector::at past the end", [] { (void)std::vector<int>(2).at(7); },
         "vector::_M_range_check: __n (which is 7) >= this->size() (which is 2)"},
        {"a 100 % literal", [] { std::__throw_out_of_range_fmt("%zu%% of %s", std::size_t{100}, "x"); }, "100% of x"},
        {"string longer than it can be", [] { std::string().reserve(std::string().max_size() + 1); },
         "basic_string::_M_create"},
        {"map::at of a missing key", [] { (void)std::map<int, int>().at(1); }, "map::at"},
    };
    for (const auto& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.text, 0), 0u) << c.name << ": " << error.what();
        } catch (...) {
            ADD_FAILURE() << c.name << ": not the program's exception";
        }
    }
}

TEST(StandardLibraryErrors, AllocationFailuresStayBadAlloc) {
    EXPECT_THROW(std::__throw_bad_alloc(), std::bad_alloc);
    EXPECT_THROW(std::__throw_bad_array_new_length(), std::bad_array_new_length);
    // Caught as std::bad_alloc as well, as a program's handler does.
    EXPECT_THROW(std::__throw_bad_array_new_length(), std::bad_alloc);
}

// A system error (a thread or a lock the system refuses) arrives with the
// reason in the program's own words, as every other failure the user sees.
TEST(StandardLibraryErrors, SystemErrorsArriveWithAPolishReason) {
    const struct {
        int code;
        std::string reason;
    } cases[] = {
        {ENOSPC, "dysk jest pełny"},
        {EACCES, "brak dostępu"},
        {ENOENT, "plik lub folder nie istnieje"},
        {EEXIST, "plik już istnieje"},
        {EIO, "błąd wejścia-wyjścia urządzenia"},
        {EMFILE, "za dużo otwartych plików"},
        {EROFS, "nośnik jest tylko do odczytu"},
        {EISDIR, "to jest folder, nie plik"},
        {ENOTDIR, "część ścieżki nie jest folderem"},
        {4321, "błąd systemu nr 4321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            std::__throw_system_error(c.code);
            ADD_FAILURE() << "nothing thrown";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.reason);
        } catch (...) {
            ADD_FAILURE() << "not the program's exception";
        }
    }
}

}  // namespace
}  // namespace devudo
