#include "Form1.h"

#include "Failure.h"
#include "FileListView.h"
#include "Platform.h"
#include "ProgressBar.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

// Designer coordinates are twips: 15 to a pixel at 96 dots per inch.
QRect twips(int left, int top, int width, int height)
{
    const auto px = [](int value) { return qRound(value / 15.0); };
    return QRect(px(left), px(top), px(width), px(height));
}

template <class Control>
Control* place(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setAccessibleName(caption);
    control->setGeometry(geometry);
    return control;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* box = place<QGroupBox>(parent, name, caption, geometry);
    box->setTitle(caption);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* push = place<QPushButton>(parent, name, caption, geometry);
    push->setText(caption);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(11.25);
    push->setFont(font);
    push->setAutoDefault(false);
    return push;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* radio = place<QRadioButton>(parent, name, caption, geometry);
    radio->setText(caption);
    return radio;
}

// Some designed widths leave a caption a pixel or two short in the fonts at hand: such a
// control grows to the right as far as its text needs, but not past `limit`, where the
// next control or the inside of its frame begins. Its position and the window's size
// stay as designed.
void fitCaption(QWidget* control, int limit)
{
    const int needed = control->sizeHint().width();
    if (needed > control->width())
        control->resize(std::min(needed, limit - control->x()), control->height());
}

// A text box is named after the label or frame that describes it.
QLineEdit* textBox(QWidget* parent, const char* name, const QString& describedBy, const QRect& geometry)
{
    return place<QLineEdit>(parent, name, describedBy, geometry);
}

} // namespace

Form1::Form1(Platform& platform, SettingsStore& settings, QString programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , platform_(platform)
    , settings_(settings)
    , programFolder_(std::move(programFolder))
    , endProgram_([] {
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    })
{
    createControls();
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(twips(0, 0, 8040, 8790).size());
    QFont font(QStringLiteral("Arial"), 9, QFont::Bold);
    setFont(font);
    setAutoFillBackground(true);
    // The background is white whatever the desktop's colours, so the text drawn straight
    // on it (frame titles, option buttons, the delay label) is pinned dark with it: a dark
    // desktop palette would otherwise draw it white on white.
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    white.setColor(QPalette::Active, QPalette::WindowText, QColor(0x00, 0x00, 0x00));
    white.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0x00, 0x00, 0x00));
    white.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6D, 0x6D, 0x6D));
    setPalette(white);

    ListView1 = new FileListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("PNG File(s)"));
    ListView1->setGeometry(twips(120, 120, 7800, 2535));
    ListView1->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                                         "Move | line to right and out of window to reveal full names."));
    PushButton3 = button(this, "PushButton3", QStringLiteral("Add PNG File(s)"), twips(120, 2750, 3840, 405));
    PushButton4 = button(this, "PushButton4", QStringLiteral("Add All PNG File(s) In Folder"),
                         twips(4080, 2750, 3840, 405));
    PushButton6 = button(this, "PushButton6", QStringLiteral("Clear List"), twips(120, 3260, 3840, 405));
    PushButton7 = button(this, "PushButton7", QStringLiteral("Load Sample/Example Files"),
                         twips(4080, 3260, 3840, 405));
    Frame1 = frame(this, "Frame1", QStringLiteral("Many To One vs. One To One"), twips(120, 3720, 7800, 1530));
    const QString delayLabel = QStringLiteral("Delay between images (in seconds):");
    Text1 = textBox(Frame1, "Text1", delayLabel, twips(4080, 650, 735, 390));
    Option1 = option(Frame1, "Option1",
                     QStringLiteral("Convert many PNG files to one animated SWF file (many to one)"),
                     twips(240, 300, 6375, 255));
    Option1->setChecked(true);
    Option2 = option(Frame1, "Option2", QStringLiteral("Convert each PNG file into a SWF file (one to one)"),
                     twips(240, 1100, 5415, 270));
    Label1 = place<QLabel>(Frame1, "Label1", delayLabel, twips(600, 705, 3060, 225));
    Label1->setText(delayLabel);
    Label1->setBuddy(Text1);
    PushButton1 = button(this, "PushButton1",
                         QStringLiteral("Download \"Flash Movie Player\" To View SWF File Results"),
                         twips(120, 7240, 7800, 390));
    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress Bar"));
    ProgressBar1->setGeometry(twips(120, 8270, 7800, 405));
    ProgressBar1->setText(QStringLiteral("Progress Bar"));
    PushButton5 = button(this, "PushButton5", QStringLiteral("Start Converting"), twips(120, 7750, 7800, 405));
    Frame5 = frame(this, "Frame5", QStringLiteral("Save Option"), twips(120, 5310, 7800, 1815));
    const QString folderCaption = QStringLiteral("Save results to this folder:");
    Option3 = option(Frame5, "Option3", folderCaption, twips(240, 300, 3615, 255));
    Option3->setChecked(true);
    Option4 = option(Frame5, "Option4", QStringLiteral("Save results in folder of original file"),
                     twips(240, 1410, 3615, 255));
    Frame2 = frame(Frame5, "Frame2", QString(), twips(480, 510, 6840, 825));
    Frame2->setAccessibleName(folderCaption);
    Text2 = textBox(Frame2, "Text2", folderCaption, twips(240, 300, 5670, 345));
    PushButton2 = button(Frame2, "PushButton2", QStringLiteral("..."), twips(6000, 300, 600, 345));
    PushButton2->setAccessibleName(QStringLiteral("... (choose output folder)"));

    constexpr int Gap = 4;
    fitCaption(Label1, Text1->x() - Gap);
    for (QRadioButton* radio : {Option1, Option2, Option3, Option4})
        fitCaption(radio, radio->parentWidget()->contentsRect().right() - Gap);

    // Tab order as designed.
    const QList<QWidget*> order{ListView1, PushButton3, PushButton4, PushButton6, PushButton7, Text1,
                                Option1,   Option2,     PushButton1, PushButton5, Option3,     Option4,
                                Text2,     PushButton2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The window opens centred on its screen, its title bar on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(WindowPosition(size(), screen->availableGeometry()));
}

void Form1::connectHandlers()
{
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &Form1::Form_EscapeKey);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);

    // DragItem follows its row while rows are removed.
    connect(&ListView1->rows(), &FileListModel::rowsRemoved, this, &Form1::dragRowsRemoved);
    connect(&ListView1->rows(), &FileListModel::modelReset, this, &Form1::dragRowsReset);

    Text1->installEventFilter(this);
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    // Moves without a pressed button reach the list's move handler too.
    ListView1->viewport()->setMouseTracking(true);
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->setDragDropMode(QAbstractItemView::DropOnly);
    connectPreview();
    for (QWidget* hover : std::initializer_list<QWidget*>{this, Frame1, Frame2, Frame5, Label1, Option1,
                                                          Option2, Text1, Text2, PushButton1, PushButton2,
                                                          PushButton3, PushButton4, PushButton5, PushButton6,
                                                          PushButton7}) {
        hover->setMouseTracking(true);
        hover->installEventFilter(this);
    }
}

void Form1::setMousePointer(MousePointer pointer)
{
    mousePointer_ = pointer;
    switch (pointer) {
    case MousePointer::Hourglass: setCursor(Qt::WaitCursor); break;
    case MousePointer::Custom:
        if (customCursor_)
            setCursor(*customCursor_);
        else
            unsetCursor();
        break;
    case MousePointer::Default: unsetCursor(); break;
    }
}

void Form1::showNotOpened(const QString& what, const QString& target, const Failure& failure)
{
    platform_.messageBox(this, what + QStringLiteral(" could not be opened:\r\r") + target + QStringLiteral("\r\r")
                                   + failure.description(),
                         applicationTitle_, MessageButtons::Ok, MessageIcon::Exclamation);
}

void Form1::openFolderOrTell(const QString& folder)
{
    platform_.openFolder(this, folder, [this, folder](const Failure& failure) {
        showNotOpened(QStringLiteral("The folder"), folder, failure);
    });
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Every setting was saved when its control changed; a running converter carries on.
    event->accept();
    endProgram_();
}

} // namespace velmora
