#pragma once

namespace glyphora {

// Starts the Qt application with its main window and runs the event loop until
// the last window closes. Returns the process's exit code.
int runApplication(int argc, char** argv);

} // namespace glyphora
