#pragma once
// The main window. Controls keep their designer names and every event handler is a
// member named control_event; the handlers read as numbered steps and hand the work
// to the subsystems (file list, conversion, folders, settings).

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QModelIndex;
class QPushButton;
class QRadioButton;

namespace velmora {

struct ChildRun;
class Failure;
class FileListView;
class ListContextMenu;
class Platform;
class PreviewWindow;
class ProgressBar;
class SettingsStore;

// The window's mouse pointer. The values are the pointer numbers handlers test.
enum class MousePointer { Default = 0, Hourglass = 11, Custom = 99 };

// The one key code ListView1_KeyDown acts on: Delete. Every other key arrives as 0.
inline constexpr int DeleteKeyCode = 46;

class Form1 final : public QWidget {
    Q_OBJECT
public:
    Form1(Platform& platform, SettingsStore& settings, QString programFolder,
          QWidget* parent = nullptr);
    ~Form1() override;

    // Controls, in tab order.
    FileListView* ListView1;
    QPushButton* PushButton3;
    QPushButton* PushButton4;
    QPushButton* PushButton6;
    QPushButton* PushButton7;
    QGroupBox* Frame1;
    QLineEdit* Text1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* Label1;
    QPushButton* PushButton1;
    ProgressBar* ProgressBar1;
    QPushButton* PushButton5;
    QGroupBox* Frame5;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QGroupBox* Frame2;
    QLineEdit* Text2;
    QPushButton* PushButton2;

    // The title that message and input boxes show when they name none of their own.
    QString applicationTitle() const { return applicationTitle_; }
    QString programFolder() const { return programFolder_; }

    MousePointer mousePointer() const { return mousePointer_; }
    void setMousePointer(MousePointer pointer);
    // The custom pointer's image, when one was loaded.
    std::optional<QCursor> customCursor() const { return customCursor_; }

    // What closing the window does; by default the process ends at once.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

    // Load sequence, run before the window is first shown.
    void Form_Load();

    // Options panel.
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Text1_Change();
    void Text1_LostFocus();
    void Text2_Change();

    // Push buttons.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();

    // Escape: during a run, asks whether to stop it, and stops the converter on Yes.
    void Form_EscapeKey();

    // The file list.
    void ListView1_KeyDown(int keyCode, int shift);
    void ListView1_DblClick();
    // Sets dropEffect to Qt::IgnoreAction when the data holds no files.
    void ListView1_OLEDragOver(const QMimeData* data, Qt::DropAction& dropEffect);
    void ListView1_OLEDragDrop(const QMimeData* data);
    // What a drop of these full paths does; also used for the paths named on the command line.
    void AddAsDropped(const QStringList& paths);
    void ListView1_ItemClick(int row);
    void ListView1_MouseDown(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y);
    void ListView1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y);
    void ListView1_MouseUp(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y);

    // The list's context menu and the animation preview.
    ListContextMenu* listMenu() const { return listMenu_; }
    // The open preview, or nullptr.
    PreviewWindow* preview() const;
    // "Preview Animation…": the rows from the selected one on, at the delay a run would use;
    // a delay a run refuses is refused with the run's message.
    void ListView1_PreviewAnimation();
    // "Open Containing Folder": the selected row's folder in the desktop's file manager.
    void ListView1_OpenContainingFolder();

    // Pointer moves over the window and its controls.
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame2_MouseMove();
    void Frame5_MouseMove();
    void Label1_MouseMove();
    void Option1_MouseMove();
    void Option2_MouseMove();
    void Text1_MouseMove();
    void Text2_MouseMove();
    void PushButton1_MouseMove();
    void PushButton2_MouseMove();
    void PushButton3_MouseMove();
    void PushButton4_MouseMove();
    void PushButton5_MouseMove();
    void PushButton6_MouseMove();
    void PushButton7_MouseMove();

    // First-run set-up of the sample list.
    void SaveSampleSnapshot();
    // "Load Sample/Example Files": appends the recorded samples that still exist and
    // offers to open the Samples folder. When none of the recorded ones exists, the list is
    // recorded again from the Samples folder; with no samples at all a message says so.
    void LoadSampleFiles();

    // Row reordering state: the row holding the dragged text (-1 for none) and
    // whether a mouse button is held on the list.
    int DragItem = -1;
    bool IsDragging = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    // Runs `save`, which saves settings. A store that cannot be written is told once, until
    // a save succeeds again: its first SettingsFailure passes on to the caller (a trapping
    // handler reports it at its line), the later ones are dropped.
    void saveOnce(const std::function<void()>& save);
    // Saves a setting from a handler that traps nothing: a failure that saveOnce lets
    // through is shown in a message naming the file and the reason.
    void saveSetting(const QString& key, const QString& value);
    void savePair(const QRadioButton* first, const QRadioButton* second);
    // Tells that the desktop could not open `target`: "`what` could not be opened:", the
    // target and the failure's reason.
    void showNotOpened(const QString& what, const QString& target, const Failure& failure);
    // The program's Samples folder, with a trailing "/".
    QString samplesFolder() const;
    // The recorded sample files that still exist, in their recorded order.
    QStringList recordedSamples();
    // Opens a folder with the desktop, telling the user when it cannot.
    void openFolderOrTell(const QString& folder);
    void connectPreview();
    // Hover: the hand over push buttons, the arrow elsewhere, never over the hourglass.
    void showHoverPointer(MousePointer pointer);
    // Keeps DragItem on its row while rows are removed; a removed row becomes none.
    void dragRowsRemoved(const QModelIndex& parent, int first, int last);
    void dragRowsReset();

    Platform& platform_;
    SettingsStore& settings_;
    QString programFolder_;
    QString applicationTitle_;
    MousePointer mousePointer_ = MousePointer::Default;
    std::optional<QCursor> customCursor_;
    std::function<void()> endProgram_;
    bool runInProgress_ = false;
    // The settings store's last failure was told; cleared by the next save that succeeds.
    bool settingsFailureShown_ = false;
    // "Add All PNG File(s) In Folder" walks under way; the last to end clears the hourglass
    // unless a conversion run still holds it.
    int treesBeingAdded_ = 0;
    // Stopping a run: the question is open; the user said Yes; the converter that runs now.
    bool stopAsked_ = false;
    bool stopRequested_ = false;
    ChildRun* activeRun_ = nullptr;
    ListContextMenu* listMenu_ = nullptr;
    QPointer<PreviewWindow> preview_;
};

} // namespace velmora
