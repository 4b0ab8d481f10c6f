// Seeing the list before converting: the rows' pictures on hover, the list's context menu
// ("Preview Animation…", "Open Containing Folder", "Remove") and the animation preview.

#include "Form1.h"

#include "CommandLine.h"
#include "ErrorTrap.h"
#include "FileListView.h"
#include "ListContextMenu.h"
#include "Paths.h"
#include "PreviewWindow.h"
#include "RowThumbnailTips.h"
#include "failure.h"
#include "options.h"

#include <QLineEdit>

namespace velmora {

void Form1::connectPreview()
{
    // The list owns the hover pictures.
    new RowThumbnailTips(ListView1);
    listMenu_ = new ListContextMenu(ListView1, {[this] { ListView1_PreviewAnimation(); },
                                                [this] { ListView1_OpenContainingFolder(); },
                                                // The Delete key's rule: nothing under the hourglass.
                                                [this] { ListView1_KeyDown(DeleteKeyCode, 0); }});
}

PreviewWindow* Form1::preview() const
{
    return preview_;
}

void Form1::ListView1_PreviewAnimation()
{
    const int first = ListView1->currentRow();
    if (first < 0)
        return;
    // The delay as a many-to-one run reads it; what stops a run before its converter starts
    // is reported as the run reports it.
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.ListView1_PreviewAnimation "));
    double delay = 0;
    QString rate;
    trap.step(100, [&] {
        delay = ReadDelay(Text1->text());
        rate = RateText(delay);
    });
    if (rate.isEmpty())
        return;
    // A rate png2swf refuses: its own words, as the run shows them after "Conversion failed.".
    try {
        png2swf::parse_rate("-r", rate.toStdString());
    } catch (const png2swf::UsageError& refused) {
        platform_.messageBox(this, QString::fromStdString(png2swf::message_line(refused.subject, refused.reason)),
                             applicationTitle_, MessageButtons::Ok, MessageIcon::None);
        return;
    }
    if (preview_)
        preview_->close();
    preview_ = new PreviewWindow(*ListView1, delay, first, {}, this);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void Form1::ListView1_OpenContainingFolder()
{
    const int row = ListView1->currentRow();
    if (row >= 0)
        openFolderOrTell(GetFolderPath(ListView1->rows().text(row)));
}

} // namespace velmora
