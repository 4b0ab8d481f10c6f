// Routes the toolkit's events to the window's handlers.

#include "Form1.h"

#include "FileListView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace velmora {

namespace {

// Key codes as the handlers know them: DeleteKeyCode for Delete, 0 for every other key.
// Passing Qt's own code on would not do: "." and the keypad's decimal key have Qt code 46,
// the same number as DeleteKeyCode.
int keyCode(const QKeyEvent* key)
{
    constexpr int OtherKey = 0;
    return key->key() == Qt::Key_Delete ? DeleteKeyCode : OtherKey;
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* viewport = ListView1->viewport();

    if (watched == Text1 && event->type() == QEvent::FocusOut) {
        // Switching to another window, or a box of our own opening, is no focus loss.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Text1_LostFocus();
        return false;
    }

    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        ListView1_KeyDown(keyCode(key), shiftState(key->modifiers()));
        return false;
    }

    if (watched == viewport) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // The list only reads the dropped paths, so it takes them as a copy whenever
            // the source allows: a source told "moved" may delete its files.
            Qt::DropAction effect = drag->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                              : drag->proposedAction();
            ListView1_OLEDragOver(drag->mimeData(), effect);
            if (effect == Qt::IgnoreAction) {
                drag->ignore();
            } else {
                drag->setDropAction(effect);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setDropAction(drop->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                         : drop->proposedAction());
            drop->accept();
            ListView1_OLEDragDrop(drop->mimeData());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex row = ListView1->indexAt(mouse->position().toPoint());
            if (row.isValid())
                ListView1->selectRow(row.row());
            ListView1_DblClick();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const QModelIndex row = ListView1->indexAt(at);
            if (row.isValid()) {
                ListView1->selectRow(row.row());
                ListView1_ItemClick(row.row());
            }
            ListView1_MouseDown(mouse->buttons(), mouse->modifiers(), at.x(), at.y());
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            ListView1_MouseMove(mouse->buttons(), mouse->modifiers(), at.x(), at.y());
            return IsDragging;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            ListView1_MouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
            return true;
        }
        default: return false;
        }
    }

    if (event->type() == QEvent::MouseMove) {
        // A move belongs to the control right under the pointer, not to its container.
        auto* widget = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (widget->childAt(mouse->position().toPoint()) != nullptr)
            return false;
        if (widget == this) Form_MouseMove();
        else if (widget == Frame1) Frame1_MouseMove();
        else if (widget == Frame2) Frame2_MouseMove();
        else if (widget == Frame5) Frame5_MouseMove();
        else if (widget == Label1) Label1_MouseMove();
        else if (widget == Option1) Option1_MouseMove();
        else if (widget == Option2) Option2_MouseMove();
        else if (widget == Text1) Text1_MouseMove();
        else if (widget == Text2) Text2_MouseMove();
        else if (widget == PushButton1) PushButton1_MouseMove();
        else if (widget == PushButton2) PushButton2_MouseMove();
        else if (widget == PushButton3) PushButton3_MouseMove();
        else if (widget == PushButton4) PushButton4_MouseMove();
        else if (widget == PushButton5) PushButton5_MouseMove();
        else if (widget == PushButton6) PushButton6_MouseMove();
        else if (widget == PushButton7) PushButton7_MouseMove();
    }
    return false;
}

} // namespace velmora
