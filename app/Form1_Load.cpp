// The load sequence: skin, caption and title, pointer, home page, first-run sample
// set-up, the list's column, and the user's choices restored from the store.

#include "Form1.h"

#include "ApplicationTitle.h"
#include "CursorFile.h"
#include "ErrorTrap.h"
#include "FileListView.h"
#include "Paths.h"
#include "SettingsStore.h"
#include "StyleSheetCheck.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace velmora {

namespace {

constexpr const char* LoadLabel = "in Velmora2021/08/31.Form1.Form_Load ";

// Selects or clears one option of an exclusive pair; clearing may leave none selected.
void setOption(QRadioButton* option, bool selected)
{
    if (selected) {
        option->setChecked(true);
        return;
    }
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

QString readSkin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Skin file could not be loaded: ") + path);
    const QString skin = QString::fromUtf8(file.readAll());
    if (!ParsesAsStyleSheet(skin))
        throw Failure(QStringLiteral("Skin file could not be read as a style sheet: ") + path);
    return skin;
}

} // namespace

void Form1::Form_Load()
{
    Trap trap(platform_, this, QLatin1String(LoadLabel));

    // Skin: button-face backgrounds first, then the style sheet.
    const QString skinPath = programFolder_ + QStringLiteral("/x/o.cjs");
    if (trap.test(100, [&] { return QFileInfo(skinPath).isFile(); })) {
        trap.step(100, [&] {
            // The button face's own text colour goes with it.
            const QPalette desktop = QApplication::palette();
            QList<QWidget*> themed{this};
            for (QWidget* child : findChildren<QWidget*>())
                if (qobject_cast<QRadioButton*>(child) || qobject_cast<QGroupBox*>(child)
                    || qobject_cast<QLabel*>(child))
                    themed << child;
            for (QWidget* widget : themed) {
                QPalette face = widget->palette();
                for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                    face.setColor(group, QPalette::Window, desktop.color(group, QPalette::Button));
                    face.setColor(group, QPalette::WindowText, desktop.color(group, QPalette::ButtonText));
                }
                widget->setPalette(face);
                widget->setAutoFillBackground(true);
            }
        });
        QString skin;
        trap.step(100, [&] { skin = readSkin(skinPath); });
        trap.step(100, [&] { setStyleSheet(skin); });
    }

    trap.step(102, [&] {
        setWindowTitle(QLatin1String(ProductTitle));
        setWindowIcon(QApplication::windowIcon());
        applicationTitle_ = ApplicationTitleFrom(QLatin1String(ProductTitle));
    });

    const QString handPath = programFolder_ + QStringLiteral("/HAND-M.CUR");
    if (trap.test(104, [&] { return FileExists(handPath); }))
        trap.step(106, [&] { customCursor_ = LoadCursorFile(handPath); });

    trap.step(108, [&] {
        platform_.seedRandom(static_cast<unsigned>(platform_.secondsSinceMidnight()));
        const int draw = static_cast<int>(platform_.randomFraction() * 100) + 1;
        // The desktop's failure to open it may come later; it is reported at this line.
        if (draw == 7)
            platform_.openUrl(this, QLatin1String(HomePageAddress), [this](const Failure& failure) {
                reportError(platform_, this, QLatin1String(LoadLabel), 108, failure.description());
            });
    });

    const auto snapshotMissing = [&] { return settings_.read(QStringLiteral("Snapshot"), QString()).isEmpty(); };
    if (trap.test(108, snapshotMissing))
        trap.step(108, [&] { saveOnce([&] { SaveSampleSnapshot(); }); });
    if (trap.test(126, snapshotMissing))
        trap.step(126, [&] { saveOnce([&] { SaveSampleSnapshot(); }); });

    trap.step(128, [&] { ListView1->rows().addColumn(QStringLiteral("PNG File(s)")); });
    trap.step(130, [&] { ListView1->header()->resizeSection(0, qRound(7000 / 15.0)); });

    trap.step(132, [&] {
        const QString desktop = GetDesktopFolder();
        Text2->setText(settings_.read(QStringLiteral("Text2"), desktop));
    });
    trap.step(134, [&] { Text1->setText(settings_.read(QStringLiteral("Delay"), QStringLiteral("1"))); });

    trap.step(136, [&] { setOption(Option1, settings_.readBoolean(QStringLiteral("Option1"), true)); });
    trap.step(138, [&] { setOption(Option2, settings_.readBoolean(QStringLiteral("Option2"), false)); });
    trap.step(140, [&] { setOption(Option3, settings_.readBoolean(QStringLiteral("Option3"), true)); });
    trap.step(142, [&] { setOption(Option4, settings_.readBoolean(QStringLiteral("Option4"), false)); });

    if (trap.test(144, [&] { return Option3->isChecked(); }))
        trap.step(146, [&] { Frame2->setEnabled(true); });
    else
        trap.step(148, [&] { Frame2->setEnabled(false); });
}

} // namespace velmora
