// The one kind of error the converter reports: what it concerns (a file name) and why.
#pragma once

#include <stdexcept>
#include <string>

namespace png2swf {

class Failure : public std::runtime_error {
public:
    Failure(std::string subject, const std::string& reason)
        : std::runtime_error(reason), subject_(std::move(subject)) {}
    explicit Failure(const std::string& reason) : std::runtime_error(reason) {}

    const std::string& subject() const { return subject_; }
    std::string reason() const { return what(); }

private:
    std::string subject_;
};

// The line png2swf writes for a message, without its line break: "png2swf: ", the subject
// and ": " when there is one, then the message; line breaks in either become spaces.
std::string message_line(const std::string& subject, const std::string& message);

// Reason text for a failed system call: "permission denied", "no such file", ...
std::string errno_reason(int err, bool about_folder = false);

}  // namespace png2swf
