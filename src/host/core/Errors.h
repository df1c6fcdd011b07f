// The host's error kinds: one exception type per kind of platform error.
// Every checked fault (a null, an index past the end, a bad cast, a malformed format, an overflow)
// throws the matching kind from here, so no input reaches undefined behaviour.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace liftoff::host {

/// Base of every host error. Owns its message text (UTF-8).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    /// The error kind's name, as logs and game logic see it ("ArgumentNullException").
    virtual const char* KindName() const noexcept { return "Exception"; }
    /// The message text.
    std::string Message() const { return what(); }
};

// NOLINTBEGIN(bugprone-macro-parentheses): Name and Base are class names, not expressions
#define LIFTOFF_HOST_ERROR(Name, Base, DefaultText)                      \
    class Name : public Base {                                           \
    public:                                                              \
        Name() : Base(std::string(DefaultText)) {}                       \
        explicit Name(const std::string& message) : Base(message) {}     \
        const char* KindName() const noexcept override { return #Name; } \
    };
// NOLINTEND(bugprone-macro-parentheses)

LIFTOFF_HOST_ERROR(SystemException, Exception, "System error.")
LIFTOFF_HOST_ERROR(ArgumentException, SystemException, "Value does not fall within the expected range.")
LIFTOFF_HOST_ERROR(ArgumentNullException, ArgumentException, "Value cannot be null.")
LIFTOFF_HOST_ERROR(ArgumentOutOfRangeException, ArgumentException,
                   "Specified argument was out of the range of valid values.")
LIFTOFF_HOST_ERROR(InvalidOperationException, SystemException,
                   "Operation is not valid due to the current state of the object.")
LIFTOFF_HOST_ERROR(NotImplementedException, SystemException, "The method or operation is not implemented.")
LIFTOFF_HOST_ERROR(FormatException, SystemException, "One of the identified items was in an invalid format.")
LIFTOFF_HOST_ERROR(ArithmeticException, SystemException, "Overflow or underflow in the arithmetic operation.")
LIFTOFF_HOST_ERROR(OverflowException, ArithmeticException, "Arithmetic operation resulted in an overflow.")
LIFTOFF_HOST_ERROR(DivideByZeroException, ArithmeticException, "Attempted to divide by zero.")
LIFTOFF_HOST_ERROR(InvalidCastException, SystemException, "Specified cast is not valid.")
LIFTOFF_HOST_ERROR(NullReferenceException, SystemException, "Object reference not set to an instance of an object.")
LIFTOFF_HOST_ERROR(IndexOutOfRangeException, SystemException, "Index was outside the bounds of the array.")
LIFTOFF_HOST_ERROR(IOException, SystemException, "I/O error occurred.")
LIFTOFF_HOST_ERROR(FileNotFoundException, IOException, "Unable to find the specified file.")
LIFTOFF_HOST_ERROR(DirectoryNotFoundException, IOException, "Attempted to access a path that is not on the disk.")
LIFTOFF_HOST_ERROR(UnauthorizedAccessException, SystemException, "Attempted to perform an unauthorized operation.")
LIFTOFF_HOST_ERROR(MissingMethodException, SystemException, "No parameterless constructor defined for this type.")

#undef LIFTOFF_HOST_ERROR

/// Throws ArgumentNullException when `p` is null; returns `p` otherwise.
template <typename P>
inline P&& ThrowIfNull(P&& p) {
    if (p == nullptr) throw ArgumentNullException();
    return static_cast<P&&>(p);
}

}  // namespace liftoff::host
