#pragma once
// Where the files of one import come from. A source lists its files as
// pre-candidates and hands them to the job's body while it holds the access
// that reading them needs; the access closes when the body returns or
// throws. The body runs on the calling thread.

#include "import/Importer.h"
#include "import/PreCandidate.h"

#include <functional>
#include <vector>

namespace glyphora {

class Source {
public:
    using Body = std::function<void(std::vector<PreCandidate>)>;

    virtual ~Source() = default;

    // How the importer classes this source's files.
    virtual Importer::ImportType importType() const = 0;
    // Lists the files and runs the body with them. May throw its own errors
    // before the body runs; passes on what the body throws.
    virtual void load(const Body& body) = 0;
};

} // namespace glyphora
