#pragma once

namespace glyphora {

// Runs the program on the desktop: a second start hands its files to the
// running program and returns 0; otherwise the launch, the event loop and
// the quit. Returns the process's exit code.
int runApplication(int argc, char** argv);

} // namespace glyphora
