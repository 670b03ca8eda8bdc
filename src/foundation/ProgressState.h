#pragma once
// The state of a progress, derived from its total and the units done.

namespace glyphora {

enum class ProgressState {
    idle,     // no total given yet
    running,  // fewer units done than expected
    finished, // everything expected is done
};

} // namespace glyphora
