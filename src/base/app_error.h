// The one error that ends a command.
//
// A failure that ends a command (a key that cannot be reopened, a value that
// cannot be read, a backup that cannot be written) is thrown as EAppError
// carrying the outcome the user is told of (base/message.h), never a
// sentence: the window words it. Nothing below the window catches it: the
// window procedure hands it to the application's error handler, and the
// report tool prints it in English. Expected conditions are success flags,
// never errors.
//
// An error may carry a notice that the user is to read after it (what the
// command had done or left by then): the application's error handler shows
// it in an information box once the error box is closed. The error box
// itself shows the message alone.
//
// Error model: constructing and reading one throw nothing but std::bad_alloc.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "base/message.h"

namespace base {

class EAppError : public std::exception {
public:
    explicit EAppError(TMessage message, std::optional<TMessage> notice = std::nullopt)
        : FMessage(std::move(message)), FNotice(std::move(notice)) {}
    const TMessage& Message() const noexcept { return FMessage; }
    // The notice shown after the error box; nothing when there is none.
    const std::optional<TMessage>& Notice() const noexcept { return FNotice; }
    const char* what() const noexcept override { return "EAppError"; }

private:
    TMessage FMessage;
    std::optional<TMessage> FNotice;
};

// The worded message as the error box shows it: a full stop is added unless
// the message already ends with one (".", or the "。" Japanese and Chinese
// end a sentence with).
inline std::wstring WithFullStop(std::wstring message) {
    if (message.empty() || (message.back() != L'.' && message.back() != L'\u3002')) message += L'.';
    return message;
}

}  // namespace base
