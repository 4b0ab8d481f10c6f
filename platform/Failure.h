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

// The error numbers the program tests for, with their usual descriptions.
namespace error {
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathNotFound = 76;
} // namespace error

inline Failure divisionByZero() { return Failure(QStringLiteral("Division by zero"), error::DivisionByZero); }
inline Failure typeMismatch() { return Failure(QStringLiteral("Type mismatch"), error::TypeMismatch); }

} // namespace velmora
