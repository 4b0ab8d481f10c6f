// The options panel: the mode and output choices, the delay and the output folder,
// each saved the moment it changes. A store that cannot be written is told once, not once
// per keystroke, and not again by these handlers when a trapping one told it already.

#include "Form1.h"

#include "CommandLine.h"
#include "Failure.h"
#include "Platform.h"
#include "SettingsStore.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace velmora {

void Form1::saveOnce(const std::function<void()>& save)
{
    try {
        save();
        settingsFailureShown_ = false;
    } catch (const SettingsFailure&) {
        if (settingsFailureShown_)
            return;
        settingsFailureShown_ = true;
        throw;
    }
}

void Form1::saveSetting(const QString& key, const QString& value)
{
    try {
        saveOnce([&] { settings_.save(key, value); });
    } catch (const Failure& failure) {
        platform_.messageBox(this,
                             failure.description()
                                 + QStringLiteral("\r\rYour choices apply until the program ends, "
                                                  "but they will not be remembered."),
                             applicationTitle_, MessageButtons::Ok, MessageIcon::Exclamation);
    }
}

void Form1::savePair(const QRadioButton* first, const QRadioButton* second)
{
    saveSetting(first->objectName(), BooleanToText(first->isChecked()));
    saveSetting(second->objectName(), BooleanToText(second->isChecked()));
}

void Form1::Option1_Click()
{
    savePair(Option1, Option2);
}

void Form1::Option2_Click()
{
    savePair(Option1, Option2);
}

void Form1::Option3_Click()
{
    savePair(Option3, Option4);
    Frame2->setEnabled(Option3->isChecked());
}

void Form1::Option4_Click()
{
    savePair(Option3, Option4);
    Frame2->setEnabled(Option3->isChecked());
}

void Form1::Text1_Change()
{
    saveSetting(QStringLiteral("Delay"), Text1->text());
}

void Form1::Text2_Change()
{
    saveSetting(QStringLiteral("Text2"), Text2->text());
}

void Form1::Text1_LostFocus()
{
    if (IsNumericDelay(Text1->text()))
        return;
    platform_.messageBox(this, QStringLiteral("Must be a numeric entry."), applicationTitle_,
                         MessageButtons::Ok, MessageIcon::None);
    Text1->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
