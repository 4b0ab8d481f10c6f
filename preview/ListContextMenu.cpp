#include "ListContextMenu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace velmora {

ListContextMenu::ListContextMenu(QAbstractItemView* list, ListMenuHandlers handlers)
    : QObject(list)
    , list_(list)
    , menu_(new QMenu(list))
{
    menu_->setObjectName(QStringLiteral("ListView1Menu"));
    menu_->setAccessibleName(QStringLiteral("File list actions"));
    const auto add = [this](const QString& caption, const std::function<void()>& handler) {
        QAction* action = menu_->addAction(caption);
        // Handled once the menu has closed, so a message box opened by the action has
        // no menu under it.
        connect(action, &QAction::triggered, this, [handler] { handler(); }, Qt::QueuedConnection);
    };
    add(QStringLiteral("Preview Animation\u2026"), handlers.previewAnimation);
    add(QStringLiteral("Open Containing Folder"), handlers.openContainingFolder);
    add(QStringLiteral("Remove"), handlers.remove);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
}

bool ListContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (menuEvent->reason() == QContextMenuEvent::Mouse && watched == list_->viewport()) {
            const QModelIndex row = list_->indexAt(menuEvent->pos());
            if (row.isValid()) {
                list_->setCurrentIndex(row);
                menu_->popup(menuEvent->globalPos());
            }
        } else {
            openAtSelectedRow();
        }
        return true;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
        if (key->key() == Qt::Key_Menu || shiftF10) {
            openAtSelectedRow();
            return true;
        }
    }
    return false;
}

void ListContextMenu::openAtSelectedRow()
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    list_->scrollTo(current);
    const QRect row = list_->visualRect(current);
    menu_->popup(list_->viewport()->mapToGlobal(QPoint(row.left() + row.height(), row.bottom())));
}

} // namespace velmora
