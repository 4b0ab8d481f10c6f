#include "ProgressBar.h"

#include <QtMath>

namespace velmora {

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    QProgressBar::setValue(0);
}

void ProgressBar::setText(const QString& text)
{
    text_ = text;
    QString format = text;
    setFormat(format.replace(QLatin1Char('%'), QLatin1String("%%")));
    setAccessibleDescription(text);
}

void ProgressBar::setValue(double value)
{
    value_ = value;
    QProgressBar::setValue(qBound(0, qRound(value), 100));
}

} // namespace velmora
