#pragma once
// The file list's context menu: the right button on a row, or the Menu key or Shift+F10 on
// the selected row, opens it at that row. Its actions act on the selected row through the
// handlers the window gives.

#include <QObject>

#include <functional>

class QAbstractItemView;
class QMenu;

namespace velmora {

struct ListMenuHandlers {
    std::function<void()> previewAnimation;
    std::function<void()> openContainingFolder;
    std::function<void()> remove;
};

class ListContextMenu final : public QObject {
    Q_OBJECT
public:
    ListContextMenu(QAbstractItemView* list, ListMenuHandlers handlers);

    // The menu (object name "ListView1Menu"); it opens without waiting (popup), so the
    // window goes on handling its events while it shows.
    QMenu* menu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAtSelectedRow();

    QAbstractItemView* list_;
    QMenu* menu_;
};

} // namespace velmora
