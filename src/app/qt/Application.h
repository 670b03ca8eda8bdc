#pragma once

namespace glyphora {

// Runs the program on the desktop: a start that finds the library's lock
// held hands its files to the program that holds it and returns 0 (1 when
// that program never answers); otherwise the launch, the event loop and the
// quit. Returns the process's exit code.
int runApplication(int argc, char** argv);

} // namespace glyphora
