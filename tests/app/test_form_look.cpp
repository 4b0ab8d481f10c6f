// How the window looks whatever the desktop: its captions stand out from the white
// background under a dark palette too, no caption is cut off, and the window opens where
// its title bar can be reached on small or scaled screens.

#include "FormFixture.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QtTest>

#include <cmath>

using namespace velmora;
using velmora::testing::FormFixture;

namespace {

// A dark desktop palette, as dark themes set it: light text on dark faces.
QPalette darkPalette()
{
    QPalette dark;
    const QColor face(53, 53, 53), base(35, 35, 35), light(Qt::white), grey(127, 127, 127);
    dark.setColor(QPalette::Window, face);
    dark.setColor(QPalette::WindowText, light);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, face);
    dark.setColor(QPalette::Text, light);
    dark.setColor(QPalette::Button, face);
    dark.setColor(QPalette::ButtonText, light);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, grey);
    return dark;
}

// Restores the desktop palette when a test ends.
struct DesktopPalette {
    explicit DesktopPalette(const QPalette& palette) { QApplication::setPalette(palette); }
    ~DesktopPalette() { QApplication::setPalette(saved); }
    QPalette saved = QApplication::palette();
};

QWidget* control(Form1& form, const QString& name)
{
    return form.findChild<QWidget*>(name);
}

QString caption(QWidget* widget)
{
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return qobject_cast<QAbstractButton*>(widget)->text();
}

// Where a control draws its caption, in its own coordinates: a frame's title above its
// line, an option button's text right of its indicator, a label's whole face.
QRect captionArea(QWidget* widget)
{
    const QStyle* style = widget->style();
    if (qobject_cast<QGroupBox*>(widget))
        return QRect(0, 0, widget->width(), widget->fontMetrics().height());
    if (qobject_cast<QRadioButton*>(widget)) {
        const int indent = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget)
                           + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
        return widget->rect().adjusted(indent, 0, 0, 0);
    }
    if (qobject_cast<QPushButton*>(widget)) {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
        return widget->rect().adjusted(margin, 0, -margin, 0);
    }
    return widget->contentsRect();
}

double lightness(QRgb pixel)
{
    return (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
}

const QStringList CaptionsOnTheBackground{"Frame1", "Frame5", "Option1", "Option2", "Option3", "Option4", "Label1"};

} // namespace

class TestFormLook : public QObject {
    Q_OBJECT
private slots:
    // The text drawn straight on the window must differ clearly from what it is drawn
    // on, whatever the desktop's palette, with and without a skin.
    void captionsStandOutFromTheBackground_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("skin");
        QTest::addColumn<QString>("name");
        for (const QString& name : CaptionsOnTheBackground) {
            QTest::newRow(qPrintable("light " + name)) << false << false << name;
            QTest::newRow(qPrintable("dark " + name)) << true << false << name;
            QTest::newRow(qPrintable("dark, skinned " + name)) << true << true << name;
        }
    }
    void captionsStandOutFromTheBackground()
    {
        QFETCH(bool, dark);
        QFETCH(bool, skin);
        QFETCH(QString, name);
        DesktopPalette desktop(dark ? darkPalette() : QApplication::palette());
        FormFixture fixture;
        if (skin) {
            QDir().mkpath(fixture.programPath("x"));
            QFile sheet(fixture.programPath("x/o.cjs"));
            QVERIFY(sheet.open(QIODevice::WriteOnly));
        }
        Form1& form = fixture.load();
        form.show();
        QWidget* widget = control(form, name);
        const QImage face = widget->grab().toImage();
        const double background = lightness(widget->palette().color(QPalette::Window).rgb());
        const QRect area = captionArea(widget);
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (std::abs(lightness(face.pixel(x, y)) - background) >= 0.5)
                    ++ink;
        QVERIFY2(ink >= 20, qPrintable(QStringLiteral("%1 pixels of text stand out").arg(ink)));
    }

    // Every caption fits its control, in the window's own fonts.
    void noCaptionIsCutOff_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Frame1", "Frame5", "Option1", "Option2", "Option3", "Option4", "Label1",
                                 "PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5",
                                 "PushButton6", "PushButton7"})
            QTest::newRow(name) << name;
    }
    void noCaptionIsCutOff()
    {
        QFETCH(QString, name);
        FormFixture fixture;
        Form1& form = fixture.load();
        QWidget* widget = control(form, name);
        const QFontMetricsF metrics(widget->font());
        const QRect area = captionArea(widget);
        const QString text = caption(widget);
        QVERIFY2(std::ceil(metrics.horizontalAdvance(text)) <= area.width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3")
                                .arg(text)
                                .arg(metrics.horizontalAdvance(text))
                                .arg(area.width())));
        QVERIFY(std::ceil(metrics.height()) <= area.height() || qobject_cast<QGroupBox*>(widget));
        // Grown captions keep clear of their neighbours.
        if (name == "Label1")
            QVERIFY(widget->geometry().right() < form.Text1->geometry().left());
        if (qobject_cast<QRadioButton*>(widget))
            QVERIFY(widget->geometry().right() < widget->parentWidget()->width());
    }

    // Centred when the window fits; otherwise never above or left of the free area, so
    // the title bar stays on the screen. The window is 536 by 586 at any scale.
    void windowPosition_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("1920x1080 at 100 %, panel at the bottom")
            << QRect(0, 0, 1920, 1040) << QPoint(692, 227);
        QTest::newRow("1920x1080 at 200 %, panel at the top") << QRect(0, 27, 960, 513) << QPoint(212, 27);
        QTest::newRow("1280x1024 at 200 %") << QRect(0, 0, 640, 512) << QPoint(52, 0);
        QTest::newRow("1366x768 at 150 %") << QRect(0, 0, 911, 512) << QPoint(188, 0);
        QTest::newRow("narrower and lower than the window") << QRect(0, 0, 500, 400) << QPoint(0, 0);
        QTest::newRow("panel at the left, too low") << QRect(64, 0, 576, 512) << QPoint(84, 0);
        QTest::newRow("second screen at 200 %") << QRect(1920, 0, 960, 540) << QPoint(2132, 0);
        QTest::newRow("screen above the primary one") << QRect(0, -1080, 1920, 1080) << QPoint(692, -832);
        QTest::newRow("exactly as high") << QRect(0, 0, 800, 586) << QPoint(132, 0);
    }
    void windowPosition()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(WindowPosition(QSize(536, 586), available), expected);
    }

    // The test screen is 640 by 512 pixels, as 1280x1024 at 200 %: the window is taller,
    // and opens at the top of the screen with its title bar on it.
    void onASmallScreenTheTitleBarStaysOnIt()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 640, 512));
        QCOMPARE(form.size(), QSize(536, 586));
        QCOMPARE(form.pos(), QPoint(52, 0));
        QVERIFY(form.frameGeometry().top() >= 0);
        QVERIFY(form.frameGeometry().left() >= 0);
    }
};

// The tests run on one small offscreen screen.
int main(int argc, char* argv[])
{
    QTemporaryDir config;
    QFile screens(config.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly))
        return 1;
    screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 640, "height": 512,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestFormLook tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_form_look.moc"
