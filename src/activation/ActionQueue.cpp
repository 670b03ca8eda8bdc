#include "activation/ActionQueue.h"

namespace glyphora {

const DispatchQueue& actionQueue()
{
    static const DispatchQueue queue(dispatchLabel("action"));
    return queue;
}

} // namespace glyphora
