// The file list's own handlers: removing rows, clearing the list, adding chosen files.

#include "Form1.h"

#include "ErrorTrap.h"
#include "FileListView.h"
#include "FileQueries.h"
#include "Paths.h"

namespace velmora {

void Form1::ListView1_KeyDown(int keyCode, int /*shift*/)
{
    if (keyCode != DeleteKeyCode)
        return;
    ListView1_DblClick();
}

void Form1::ListView1_DblClick()
{
    if (mousePointer_ == MousePointer::Hourglass)
        return;
    if (ListView1->rows().count() == 0)
        return;
    const int current = ListView1->currentRow();
    if (current >= 0)
        ListView1->rows().remove(current);
}

void Form1::PushButton6_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton6_Click "));
    // Rows still on their way (a dropped folder being read) go too, and their walks end.
    trap.step(100, [&] {
        if (mousePointer_ != MousePointer::Hourglass)
            ListView1->additions().clear();
    });
}

void Form1::PushButton3_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton3_Click "));
    QStringList chosen;
    trap.step(112, [&] {
        chosen = platform_.openFileNames(this, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
                                         QStringLiteral("PNG Files (*.png)"));
    });
    if (!trap.test(114, [&] { return !chosen.isEmpty(); }))
        return;
    // Chosen while a folder tree is being added, the files land after the tree.
    Additions::Addition addition = ListView1->additions().begin();
    if (trap.test(118, [&] { return chosen.size() == 1; })) {
        trap.step(122, [&] { addition.append(chosen.first()); });
        return;
    }
    for (const QString& file : chosen) {
        QString path;
        trap.step(138, [&] { path = CollapseBackslashes(file); });
        if (trap.test(140, [&] { return PathNotFound(path); })) {
            trap.step(144, [&] {
                platform_.messageBox(this, path + QStringLiteral("\r\rwas not added because it has bad characters in the filename."),
                                     applicationTitle_, MessageButtons::Ok, MessageIcon::None);
            });
        } else {
            trap.step(142, [&] { addition.append(path); });
        }
    }
}

} // namespace velmora
