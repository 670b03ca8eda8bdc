#include "activation/NotesAction.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

NotesAction::NotesAction(DispatchQueue queue, std::optional<DatabaseConfiguration> configuration)
    : queue_(std::move(queue)), configuration_(std::move(configuration))
{
}

void NotesAction::store(const std::string& notes, const std::string& fontID) const
{
    queue_.async([notes, fontID, configuration = configuration_] {
        try {
            FontRepo repo(TagRepo::openDatabase(configuration));
            repo.setNotes(notes, fontID);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not store notes", error.what()});
        }
    });
}

} // namespace glyphora
