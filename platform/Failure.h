#pragma once
// A failure inside a trapping procedure: a description a user can read and, for the
// callers that test for particular failures, its error number.

#include <QString>
#include <stdexcept>

namespace velmora {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& description, int number = 0)
        : std::runtime_error(description.toStdString()), description_(description), number_(number)
    {
    }
    QString description() const { return description_; }
    int number() const { return number_; }

private:
    QString description_;
    int number_;
};

// The error numbers the program raises or tests for, with their usual descriptions.
namespace error {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int FileNotFound = 53;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidPicture = 481;
// Our own number, beyond the runtime's: a child whose command exceeds the system's limit.
inline constexpr int CommandTooLong = 1001;

// The description of an error number above; "" for any other number.
inline QString description(qint64 number)
{
    switch (number) {
    case InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case OutOfMemory: return QStringLiteral("Out of memory");
    case DivisionByZero: return QStringLiteral("Division by zero");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case OutOfStringSpace: return QStringLiteral("Out of string space");
    case FileNotFound: return QStringLiteral("File not found");
    case PermissionDenied: return QStringLiteral("Permission denied");
    case PathNotFound: return QStringLiteral("Path not found");
    case InvalidPicture: return QStringLiteral("Invalid picture");
    case CommandTooLong: return QStringLiteral("the list is too long for one command");
    default: return QString();
    }
}
} // namespace error

// A failure with its number's usual description.
inline Failure failure(int number) { return Failure(error::description(number), number); }
inline Failure divisionByZero() { return failure(error::DivisionByZero); }
inline Failure typeMismatch() { return failure(error::TypeMismatch); }

} // namespace velmora
