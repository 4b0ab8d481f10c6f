// Handlers whose subsystems are still being built.

#include "Form1.h"

namespace velmora {


} // namespace velmora
