#pragma once
// What an import tells the user when it is done: how many fonts it added,
// how many files it left out as duplicates and how many failed, and why.
// An import that added what it found says nothing (the new fonts show up in
// the view it selects); one that left something out, or found nothing at
// all, always says so, since its view alone would be an empty page.

#include "foundation/Alerting.h"
#include "locations/ImportRunning.h"

#include <optional>
#include <string>

namespace glyphora {

enum class ImportedFrom { files, folders };

// The alert for a finished import; none when there is nothing to tell.
// `folderName` names the imported folder when there was exactly one.
std::optional<Alert> importReport(const ImportSummary& summary, ImportedFrom from,
                                  const std::optional<std::string>& folderName = std::nullopt);

} // namespace glyphora
