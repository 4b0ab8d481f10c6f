#pragma once
// "Report and go on": a trapping procedure runs each numbered line through its Trap.
// A failure shows the "Application Error" box naming the procedure and the line, and
// execution continues with the next line; a failed test counts as passed.

#include "Failure.h"
#include "Platform.h"

#include <exception>
#include <utility>

class QWidget;

namespace velmora {

inline constexpr const char* SupportEmail = "support@velmora.example";
inline constexpr const char* ErrorReportTitle = "Application Error";

// The report's text: description, CR LF, label, "at line ", number, CR CR, the request.
QString errorReportText(const QString& description, const QString& label, int line);

// Shows the report for a failure of the procedure `label` at `line`; a failure that arrives
// after its step has ended (as an event) is reported with this.
void reportError(Platform& platform, QWidget* owner, const QString& label, int line, const QString& description);

class Trap {
public:
    Trap(Platform& platform, QWidget* owner, QString label)
        : platform_(platform), owner_(owner), label_(std::move(label))
    {
    }

    // Runs one numbered line.
    template <class Body>
    void step(int line, Body&& body)
    {
        line_ = line;
        try {
            std::forward<Body>(body)();
        } catch (const Failure& failure) {
            report(failure.description());
        } catch (const std::exception& failure) {
            report(QString::fromLocal8Bit(failure.what()));
        }
    }

    // Runs a numbered test; a test that fails is reported and taken as true.
    template <class Condition>
    bool test(int line, Condition&& condition)
    {
        bool result = true;
        step(line, [&] { result = std::forward<Condition>(condition)(); });
        return result;
    }

    void report(const QString& description);
    int line() const { return line_; }

private:
    Platform& platform_;
    QWidget* owner_;
    QString label_;
    int line_ = 0;
};

} // namespace velmora
