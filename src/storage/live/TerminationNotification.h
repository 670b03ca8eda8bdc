#pragma once
// The name of the notification the application posts when its clean-up at
// quit begins; live observations of stored collections stop when it is
// posted. Empty until the application sets it, which it does before it opens
// the library: each observer registers for the name it finds when it starts.

#include <string>

namespace glyphora {

std::string terminationNotificationName();
void setTerminationNotificationName(std::string name);

} // namespace glyphora
