#pragma once
// The window behind ShowTimedNotice (declared in mojeDialog.h).

namespace devudo {

constexpr const char* kTimedNoticeClassName = "TTimedNotice";

}  // namespace devudo
