// Handlers whose subsystems are still being built.

#include "Form1.h"

namespace velmora {

void Form1::PushButton5_Click() {}
void Form1::PushButton7_Click() {}
void Form1::SaveSampleSnapshot() {}
void Form1::ListView1_OLEDragOver(const QMimeData*, Qt::DropAction&) {}
void Form1::ListView1_OLEDragDrop(const QMimeData*) {}
void Form1::ListView1_ItemClick(int) {}
void Form1::ListView1_MouseDown(Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {}
void Form1::ListView1_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)
{
    showHoverPointer(MousePointer::Default);
}
void Form1::ListView1_MouseUp(Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {}

} // namespace velmora
