// The one error that ends a command.
//
// A failure that ends a command (a key that cannot be reopened, a value that
// cannot be read, a backup that cannot be written) is thrown as EAppError
// carrying the message the user sees. Nothing below the window catches it:
// the window procedure hands it to the application's error handler, and the
// report tool prints it. Expected conditions are success flags, never errors.
#pragma once

#include <exception>
#include <string>

namespace base {

class EAppError : public std::exception {
public:
    explicit EAppError(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return "EAppError"; }

private:
    std::wstring message_;
};

// The message as the error box shows it: a full stop is added unless the
// message already ends with one.
inline std::wstring WithFullStop(std::wstring message) {
    if (message.empty() || message.back() != L'.') message += L'.';
    return message;
}

}  // namespace base
