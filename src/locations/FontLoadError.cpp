#include "locations/FontLoadError.h"

#include "foundation/Localization.h"

namespace glyphora {

FontLoadError FontLoadError::diagnose(const std::optional<ManagedFont>& font, BookmarkStoring& records,
                                      const Bookmarker& bookmarker, const FileMaterialization& materialization)
{
    if (!font)
        return {Absent{}};
    std::optional<ManagedBookmark> record;
    try {
        record = records.bookmark(font->bookmark);
    } catch (const std::exception&) {
        // A store that cannot be read has no record to offer either.
    }
    if (!record)
        return {Absent{}};

    const std::string& path = record->path;
    auto result = bookmarker.resolve(record->data, record->scope(), true);
    if (auto* missing = std::get_if<Bookmarker::Missing>(&result))
        return {Missing{std::move(missing->reason), path}};

    auto* renewed = std::get_if<Bookmarker::Renewed>(&result);
    const Bookmarker::ResolvedResource resource =
        renewed ? renewed->resource : std::get<Bookmarker::Resolved>(result).resource;
    return bookmarker.withAccess({resource}, [&](bool allAccessed, const std::vector<Bookmarker::AccessOutcome>&) {
        if (!allAccessed)
            return FontLoadError{Inaccessible{path}};
        if (materialization.mayRead(resource.url))
            return FontLoadError{Invalid{path}};
        return FontLoadError{Ubiquitous{path}};
    });
}

std::string FontLoadError::message() const
{
    if (std::holds_alternative<Ubiquitous>(value))
        return tr("load.error.ubiquitous.message",
                  "The font file appears to be stored in the cloud. Please make sure the font is available locally "
                  "on this computer by downloading the file in your file manager.",
                  "Alert message when font cannot be loaded because it is stored in the cloud");
    if (std::holds_alternative<Invalid>(value))
        return tr("load.error.invalid.message", "Please verify if the font file is still valid.",
                  "Alert message when font cannot be loaded because it is invalid");
    return tr("load.error.generic.message",
              "Please make sure the font file is still available at its original location.",
              "Alert message when font cannot be loaded to view details");
}

std::vector<std::string> FontLoadError::detailLines() const
{
    static constexpr const char* question = "\u2753";
    static constexpr const char* prohibited = "\U0001F6AB";
    static constexpr const char* wastebasket = "\U0001F5D1\uFE0F";
    static constexpr const char* cloud = "\u2601\uFE0F";
    static constexpr const char* warning = "\u26A0\uFE0F";
    auto line = [](const char* symbol, const std::string& path) {
        return std::vector<std::string>{std::string(symbol) + " " + path};
    };

    using Reason = Bookmarker::MissingReason;
    if (const auto* missing = std::get_if<Missing>(&value)) {
        if (std::holds_alternative<Reason::CouldNotResolve>(missing->reason.value))
            return line(question, missing->path);
        if (const auto* renew = std::get_if<Reason::CouldNotRenew>(&missing->reason.value))
            return line(prohibited, renew->url.string());
        if (std::holds_alternative<Reason::FileTrashed>(missing->reason.value))
            return line(wastebasket, missing->path);
        return line(prohibited, missing->path);
    }
    if (const auto* inaccessible = std::get_if<Inaccessible>(&value))
        return line(prohibited, inaccessible->path);
    if (const auto* ubiquitous = std::get_if<Ubiquitous>(&value))
        return line(cloud, ubiquitous->path);
    if (const auto* invalid = std::get_if<Invalid>(&value))
        return line(warning, invalid->path);
    return {};
}

} // namespace glyphora
