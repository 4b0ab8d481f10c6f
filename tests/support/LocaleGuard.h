#pragma once
// Sets the default QLocale for one scope and puts the previous one back when the scope
// ends, also when a check fails and the test function returns early.

#include <QLocale>

namespace velmora::testing {

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(previous_); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale previous_;
};

} // namespace velmora::testing
