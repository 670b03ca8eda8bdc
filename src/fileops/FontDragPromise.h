#pragma once
// The files behind a drag of fonts out of the program, made only when a
// receiver asks for them: a new private staging folder (DragStaging) holding
// a folder named "font-export" with the fonts' files. The drag's data answers
// the receiver with that folder. Failures are reported as exports report them,
// on the main queue after the answer.
//
// Main thread only: receivers ask for a drag's data there.

#include "fileops/ExportAction.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontDragPromise {
public:
    static constexpr const char* folderName = "font-export";

    explicit FontDragPromise(std::shared_ptr<ExportAction> exportAction);

    // The "font-export" folder with the files of the fonts with these ids;
    // none when the export failed as a whole (it is then shown).
    std::optional<std::filesystem::path> writePromisedFiles(const std::vector<std::string>& fontIDs);

private:
    std::shared_ptr<ExportAction> exportAction_;
};

} // namespace glyphora
