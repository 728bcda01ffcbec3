/*
 * Holds the one line sink message dialogs consult; each call replaces the previous sink.
 */
#include "dialogs/DialogRedirect.h"

namespace devudo {

namespace {

DialogLineSink& Sink() {
    static DialogLineSink sink;
    return sink;
}

}  // namespace

void RedirectDialogsToConsole(DialogLineSink sink) { Sink() = std::move(sink); }

const DialogLineSink& DialogRedirect() { return Sink(); }

}  // namespace devudo
