// Handlers whose subsystems are still being built.

#include "Form1.h"

namespace velmora {

void Form1::PushButton5_Click() {}

} // namespace velmora
