// The options panel: the mode and output choices, the delay and the output folder,
// each saved the moment it changes.

#include "Form1.h"

#include "Platform.h"
#include "SettingsStore.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

namespace velmora {

namespace {

void savePair(SettingsStore& settings, const QRadioButton* first, const QRadioButton* second)
{
    settings.saveBoolean(first->objectName(), first->isChecked());
    settings.saveBoolean(second->objectName(), second->isChecked());
}

// A number in the user's locale: sign, digits with its decimal and group separators,
// an exponent; blanks around it allowed.
bool IsNumeric(const QString& text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

void Form1::Option1_Click()
{
    savePair(settings_, Option1, Option2);
}

void Form1::Option2_Click()
{
    savePair(settings_, Option1, Option2);
}

void Form1::Option3_Click()
{
    savePair(settings_, Option3, Option4);
    Frame2->setEnabled(Option3->isChecked());
}

void Form1::Option4_Click()
{
    savePair(settings_, Option3, Option4);
    Frame2->setEnabled(Option3->isChecked());
}

void Form1::Text1_Change()
{
    settings_.save(QStringLiteral("Delay"), Text1->text());
}

void Form1::Text2_Change()
{
    settings_.save(QStringLiteral("Text2"), Text2->text());
}

void Form1::Text1_LostFocus()
{
    if (IsNumeric(Text1->text()))
        return;
    platform_.messageBox(this, QStringLiteral("Must be a numeric entry."), applicationTitle_,
                         MessageButtons::Ok, MessageIcon::None);
    Text1->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
