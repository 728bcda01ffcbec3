#include "container/PayloadAppender.h"

#include <utility>

namespace devudo {

namespace {

// The payload's file with its package already removed.
FileStream OpenBare(TPayload& payload) {
    payload.RemovePayload();
    return FileStream(payload.FileName(), FileStream::Access::ReadWrite);
}

}  // namespace

TPayloadAppender::TPayloadAppender(TPayload& payload, std::string shownName)
    : payload_(payload), shownName_(std::move(shownName)), file_(OpenBare(payload)) {
    bareSize_ = file_.Size();
    file_.Seek(bareSize_);
}

TPayloadAppender::~TPayloadAppender() {
    if (!done_) CutBack();
}

void TPayloadAppender::CutBack() noexcept {
    done_ = true;
    // The file is closed first (a failed close leaves it closed as well) and
    // cut through a fresh opening, so this works whatever state writing left.
    try {
        file_.Close();
    } catch (...) {
    }
    try {
        FileStream file(payload_.FileName(), FileStream::Access::ReadWrite);
        file.Truncate(bareSize_);
        file.Close();
    } catch (...) {
        // Nothing more can be done; the caller's own error is the one that counts.
    }
}

void TPayloadAppender::Commit() {
    try {
        int64_t length = file_.Size() - bareSize_;
        if (length <= 0) {
            CutBack();
            return;
        }
        payload_.CheckPackageFits(bareSize_, length, shownName_.empty() ? payload_.FileName() : shownName_);
        TPayloadTrailer trailer;
        trailer.Init();
        trailer.PackageStart = static_cast<int32_t>(bareSize_);
        trailer.PackageLength = static_cast<int32_t>(length);
        TrailerBytes bytes = trailer.ToBytes();
        file_.Seek(bareSize_ + length);
        file_.Write(bytes.data(), bytes.size());
        file_.Close();
        done_ = true;
        payload_.trailer_ = trailer;
    } catch (...) {
        CutBack();
        throw;
    }
}

}  // namespace devudo
