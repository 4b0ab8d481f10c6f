#pragma once
// A progress bar that shows a text of the program's choosing over a value from 0 to
// 100. The value may be set as a real number; above 100 the bar shows 100. The text is
// also the bar's accessible description, so screen readers announce it.

#include <QProgressBar>

namespace velmora {

class ProgressBar final : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    QString text() const override { return text_; }
    void setText(const QString& text);

    double preciseValue() const { return value_; }
    void setValue(double value);

private:
    QString text_;
    double value_ = 0;
};

} // namespace velmora
