#pragma once
// The serial queue of the font actions ("com.tallowmere.glyphora.action"):
// activating, deactivating, tagging and removing fonts, and the recording of
// activations noticed by the monitor, run on it one after the other.

#include "base/dispatch/DispatchQueue.h"

namespace glyphora {

const DispatchQueue& actionQueue();

} // namespace glyphora
