#pragma once
// What an import tells the user when it is done: how many fonts it added,
// how many files it left out as duplicates and how many failed, and why.
// An import that added what it found says nothing (the new fonts show up in
// the view it selects); one that left something out, or found nothing at
// all, always says so, since its view alone would be an empty page. The
// import of a drop also tells what the drop named that was never imported
// (window/DroppedFiles): entries that are not files, files that cannot be
// read, files past the bound of a drop, which it lists.

#include "foundation/Alerting.h"
#include "locations/ImportRunning.h"
#include "window/DroppedFiles.h"

#include <optional>
#include <string>

namespace glyphora {

enum class ImportedFrom { files, folders };

// The alert for a finished import; none when there is nothing to tell.
// `folderName` names the imported folder when there was exactly one;
// `leftOut` is what the drop the files came from left out.
std::optional<Alert> importReport(const ImportSummary& summary, ImportedFrom from,
                                  const std::optional<std::string>& folderName = std::nullopt,
                                  const DropLeftOut& leftOut = {});
// The alert for a drop that left out everything it named; none when it
// left out nothing.
std::optional<Alert> dropReport(const DropLeftOut& leftOut);

} // namespace glyphora
