#pragma once
// The light-hearted messages that the progress of a running job rotates
// through: one list for imports, one for downloads into a remote location.
// Each is a localised text split at line breaks (empty lines left out, each
// line trimmed of spaces and tabs), made on first use and kept for the rest
// of the process. Callable from any thread.

#include <string>
#include <vector>

namespace glyphora {

// "loading.messages.import": 31 messages in English.
const std::vector<std::string>& importLoadingMessages();
// "loading.messages.download": 5 messages in English.
const std::vector<std::string>& downloadLoadingMessages();

} // namespace glyphora
