// Hover feedback: the hand over the push buttons, the arrow over the rest of the
// window; the hourglass of a long operation is never replaced.

#include "Form1.h"

namespace velmora {

void Form1::showHoverPointer(MousePointer pointer)
{
    if (mousePointer_ == MousePointer::Hourglass)
        return;
    setMousePointer(pointer);
}

void Form1::Form_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Frame1_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Frame2_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Frame5_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Label1_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Option1_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Option2_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Text1_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::Text2_MouseMove() { showHoverPointer(MousePointer::Default); }
void Form1::PushButton1_MouseMove() { showHoverPointer(MousePointer::Custom); }
void Form1::PushButton2_MouseMove() { showHoverPointer(MousePointer::Custom); }
void Form1::PushButton3_MouseMove() { showHoverPointer(MousePointer::Custom); }
void Form1::PushButton4_MouseMove() { showHoverPointer(MousePointer::Custom); }
void Form1::PushButton5_MouseMove() { showHoverPointer(MousePointer::Custom); }
void Form1::PushButton6_MouseMove() { showHoverPointer(MousePointer::Custom); }
void Form1::PushButton7_MouseMove() { showHoverPointer(MousePointer::Custom); }

} // namespace velmora
