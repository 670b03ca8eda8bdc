#include "import/Importer.h"

#include "activation/BatchChoice.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/FontLanguage.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "import/FileProblem.h"
#include "import/ImportTag.h"
#include "import/StyleDetector.h"
#include "locations/BookmarkCreator.h"
#include "locations/BookmarkManager.h"
#include "locations/FileMaterialization.h"
#include "parsing/FontExtension.h"
#include "parsing/FontVarAxis.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirFinder.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/LiveResults.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

bool beginsWithDot(const std::string& text) { return !text.empty() && text.front() == '.'; }

template <typename T>
void moveAppend(std::vector<T>& to, std::vector<T>& from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

void advance(ProgressUpdatable* progression)
{
    if (progression)
        progression->increment();
}

// New files go to the workers one at a time in input order, so that the
// beginning of the list, which the store takes as it comes, grows steadily
// while they are read; the faces of a collection are read in parallel when
// its turn comes. A large file of a single face goes first: nothing shares
// its reading, and one started last would hold up the end of the run.
std::uintmax_t readingCost(const PreCandidate& candidate)
{
    constexpr std::uintmax_t large = std::uintmax_t(1) << 20;
    if (const auto extension = FontExtension::fromPath(candidate.url)) {
        const auto type = extension->fontType();
        if (type && (*type == FontType::ttc || *type == FontType::otc || *type == FontType::dfont ||
                     *type == FontType::suit))
            return 0;
    }
    std::error_code error;
    const auto bytes = fs::file_size(candidate.url, error);
    return !error && bytes >= large ? bytes : 0;
}

// The names by which a load is a duplicate: its faces' PostScript names. A
// face without one is like no other, so an empty name matches nothing.
std::vector<std::string> duplicateKeys(const Importer::Load& load)
{
    std::vector<std::string> names = load.storable.postScriptNames();
    std::erase(names, std::string());
    return names;
}

StorableFontProps props(const FaceLoader::Item& item)
{
    const FontDataExtractor& extractor = *item.extractor;
    StorableFontProps props;
    props.postScriptName = item.cached.postScriptName;
    props.displayName = item.cached.displayName;
    props.localizedDisplayName = item.cached.localizedDisplayName;
    props.ascender = item.cached.ascender;
    props.capHeight = item.cached.capHeight;
    props.xHeight = item.cached.xHeight;
    props.xRatio = item.cached.xRatio;
    props.descender = item.cached.descender;
    props.digest = extractor.digest();
    props.digest2 = extractor.digest2();
    props.subFamilyName = extractor.subFamilyName();
    props.localizedSubFamilyName = extractor.localizedSubFamilyName();
    props.familyName = extractor.familyName();
    props.manufacturer = extractor.manufacturer();
    props.designer = extractor.designer();
    props.version = extractor.version();
    props.weight = extractor.weight();
    props.width = extractor.width();
    props.slant = extractor.slant();
    props.neutral = extractor.neutral();
    return props;
}

// Of two new copies of one face, whether the first is kept over the second:
// by their formats, and when those are equal by the path that sorts first
// (plain byte order, which is code point order in UTF-8).
bool isKeptOver(const Importer::Load& first, const Importer::Load& second)
{
    if (auto answer = first.info.formatFacts().preferenceOver(second.info.formatFacts()))
        return *answer;
    return first.storable.url.native() < second.storable.url.native();
}

} // namespace

Importer::Importer(Options options, std::shared_ptr<const FaceLoader> loader)
    : options_(options), loader_(loader ? std::move(loader) : std::make_shared<const FaceLoader>()),
      dirFinder_(std::make_shared<DirFinder>(std::make_shared<DirRepo>())), fontRepo_(std::make_unique<FontRepo>()),
      fontImportRepo_(std::make_unique<FontImportRepo>()),
      bookmarkRepo_(std::make_unique<BookmarkRepo>(std::make_shared<BookmarkRelationManager>())),
      tagRepo_(std::make_unique<TagRepo>())
{
}

Importer::~Importer() = default;

std::unique_ptr<Importer> Importer::make(bool autoClassifyTags, bool importDuplicates, bool importHidden,
                                         bool allowMaterializingDataless)
{
    return std::make_unique<Importer>(
        Options{autoClassifyTags, importDuplicates, importHidden, allowMaterializingDataless});
}

Importer::ImportResult Importer::import(const std::vector<PreCandidate>& candidates, ImportProgression* progression,
                                        bool skipsFolderTags, ImportType type)
{
    using Stage = ImportTimings::Stage;
    auto& logger = Support::logger();
    Triage sorted = [&] {
        ImportTimings::Scope timed(timings_, Stage::triage);
        return triage(candidates);
    }();
    if (progression)
        progression->setTotal(static_cast<std::int64_t>(sorted.newCandidates.size() + sorted.changed.size()));
    auto [implicit, explicitly] = classify(std::move(sorted.newCandidates), type);
    logger.info({"Importing...", "candidates", candidates.size(), "implicit", implicit.size(), "explicit",
                 explicitly.size(), "existing", sorted.known.size()});

    auto updates = rescan(sorted.changed, progression);
    std::vector<FontImportRepo::Retag> retags;
    retags.reserve(sorted.known.size());
    for (const auto& known : sorted.known)
        retags.emplace_back(known.bookmark, ImportTag::storableTags(known.candidate.tags));

    std::vector<LoadError> errors;
    std::vector<fs::path> skipped;
    FontImportRepo::StoreResult stored;
    if (options_.importDuplicates) {
        // Nothing needs every load at once: the first files are stored while
        // the later ones are still being read, in the same write. The workers
        // only read files and build unsaved records, so they never wait for
        // the write this thread holds.
        const ManagedTag recent = makeRunTags();
        ImportTimings::Scope storeTimed(timings_, Stage::store);
        // The "Last Import" collection is emptied in the write that refills
        // it, when the first fonts come: only a run that brings fonts empties it.
        stored = fontImportRepo_->store(
            [&](const FontImportRepo::BatchSink& sink) {
                ImportTimings::Scope loadingTimed(timings_, Stage::loading);
                errors = loadCandidatesStreamed(implicit, explicitly, progression,
                                                [&](std::vector<StorableFont> batch) {
                                                    ImportTimings::Scope timed(timings_, Stage::storedWhileLoading);
                                                    sink(std::move(batch));
                                                });
            },
            {recent}, updates, retags, skipsFolderTags, bookmarkMigrationLevel, {recent});
    } else {
        auto [loads, loadErrors] = [&] {
            ImportTimings::Scope timed(timings_, Stage::loading);
            return loadCandidates(implicit, explicitly, progression);
        }();
        errors = std::move(loadErrors);
        std::tie(loads, skipped) = checkExisting(std::move(loads));

        const ManagedTag recent = makeRunTags();
        std::vector<StorableFont> storables;
        storables.reserve(loads.size());
        for (auto& load : loads)
            storables.push_back(std::move(load.storable));
        // The "Last Import" collection is emptied in the write that refills it,
        // and only when the run brings fonts to put in it.
        std::vector<ManagedTag> emptied;
        if (!storables.empty())
            emptied.push_back(recent);
        ImportTimings::Scope timed(timings_, Stage::store);
        stored = fontImportRepo_->store(std::move(storables), {recent}, updates, retags, skipsFolderTags,
                                        bookmarkMigrationLevel, emptied);
    }

    logger.info({"Importing done!", "new", stored.stored.size(), "duplicates", skipped.size(), "rescanned",
                 updates.size(), "unloadable", errors.size(), "unlinked", stored.unlinkedCount});

    ImportResult result;
    result.newFonts = std::move(stored.stored);
    auto& db = *fontImportRepo_->db();
    for (const auto& known : sorted.known) {
        if (!db.isValid<ManagedBookmark>(known.bookmark.key))
            continue;
        auto fonts = db.backLinks(ManagedBookmark::fonts, known.bookmark.key);
        result.existing.insert(result.existing.end(), fonts.begin(), fonts.end());
    }
    for (const auto& error : errors)
        result.failed.push_back(error.url);
    result.loadErrors = std::move(errors);
    result.skipped = std::move(skipped);
    result.updated = std::move(stored.updated);
    result.unlinkedCount = stored.unlinkedCount;
    return result;
}

ManagedTag Importer::makeRunTags()
{
    // One write for all of them: each write waits for the disk.
    std::vector<SanitizedTag> tags{SanitizedTag(ImportTag::recent(), false)};
    if (options_.autoClassifyTags)
        for (auto style : FontTrait::Style::allCases())
            tags.push_back(*SanitizedTag::fromText(ImportTag::style(style)));
    return tagRepo_->create(tags).front();
}

Importer::Triage Importer::triage(const std::vector<PreCandidate>& candidates)
{
    // Paths are compared exactly: on Linux "A.otf" and "a.otf" are two files.
    std::unordered_map<std::string, std::size_t> latest;
    latest.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        latest[ManagedBookmark::pathOf(candidates[i].url)] = i;

    Triage result;
    if (!candidates.empty()) {
        // A failure to read the stored bookmarks must not make every file new.
        std::vector<bool> isKnown(candidates.size(), false);
        for (auto& bookmark : bookmarkRepo_->allBookmarks()) {
            auto found = latest.find(bookmark.path);
            if (found == latest.end())
                continue;
            const std::size_t index = found->second;
            latest.erase(found);
            isKnown[index] = true;
            if (candidates[index].isUpdated)
                result.changed.emplace_back(bookmark.id, bookmark);
            result.known.push_back({std::move(bookmark), candidates[index]});
        }
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            auto found = latest.find(ManagedBookmark::pathOf(candidates[i].url));
            if (!isKnown[i] && found != latest.end() && found->second == i)
                result.newCandidates.push_back(candidates[i]);
        }
    }
    return result;
}

std::pair<std::vector<PreCandidate>, std::vector<PreCandidate>> Importer::classify(std::vector<PreCandidate> candidates,
                                                                                   ImportType type)
{
    switch (type) {
    case ImportType::implicit: return {std::move(candidates), {}};
    case ImportType::explicitly: return {{}, std::move(candidates)};
    case ImportType::unknown: break;
    }
    std::vector<PreCandidate> implicit, explicitly;
    for (auto& candidate : candidates) {
        if (dirFinder_->tags(candidate.url).empty())
            explicitly.push_back(std::move(candidate));
        else
            implicit.push_back(std::move(candidate));
    }
    return {std::move(implicit), std::move(explicitly)};
}

std::pair<std::vector<Importer::Load>, std::vector<Importer::LoadError>>
Importer::loadCandidates(const std::vector<PreCandidate>& implicit, const std::vector<PreCandidate>& explicitly,
                         ProgressUpdatable* progression) const
{
    std::pair<std::vector<Load>, std::vector<LoadError>> result;
    auto load = [&](const std::vector<PreCandidate>& candidates, StorableBookmarkType type) {
        auto outcomes = parallelMap(
            candidates, loadChunkSize,
            [&](const PreCandidate& candidate) { return loadCandidate(candidate, type, progression); }, readingCost);
        for (auto& outcome : outcomes) {
            if (auto* loaded = std::get_if<Load>(&outcome)) {
                moveAppend(result.second, loaded->faceErrors);
                result.first.push_back(std::move(*loaded));
            } else {
                result.second.push_back(std::move(std::get<LoadError>(outcome)));
            }
        }
    };
    load(implicit, StorableBookmarkType::implicitlyImportedFile);
    load(explicitly, StorableBookmarkType::explicitlyImportedFile);
    return result;
}

std::vector<Importer::LoadError> Importer::loadCandidatesStreamed(const std::vector<PreCandidate>& implicit,
                                                                  const std::vector<PreCandidate>& explicitly,
                                                                  ProgressUpdatable* progression,
                                                                  const std::function<void(std::vector<StorableFont>)>& take) const
{
    std::vector<LoadError> errors;
    auto stream = [&](const std::vector<PreCandidate>& candidates, StorableBookmarkType type) {
        parallelMapStreamed(
            candidates, loadChunkSize,
            [&](const PreCandidate& candidate) { return loadCandidate(candidate, type, progression); }, readingCost,
            [&](std::span<LoadOutcome> outcomes) {
                std::vector<StorableFont> batch;
                for (auto& outcome : outcomes) {
                    if (auto* load = std::get_if<Load>(&outcome)) {
                        moveAppend(errors, load->faceErrors);
                        batch.push_back(std::move(load->storable));
                    } else {
                        errors.push_back(std::move(std::get<LoadError>(outcome)));
                    }
                }
                if (!batch.empty())
                    take(std::move(batch));
            });
    };
    stream(implicit, StorableBookmarkType::implicitlyImportedFile);
    stream(explicitly, StorableBookmarkType::explicitlyImportedFile);
    return errors;
}

Importer::LoadOutcome Importer::loadCandidate(const PreCandidate& preCandidate, StorableBookmarkType type,
                                              ProgressUpdatable* progression) const
{
    struct Advance {
        ProgressUpdatable* progression;
        ~Advance() { advance(progression); }
    } advanceWhenDone{progression};
    ImportTimings::Scope timed(timings_, ImportTimings::Stage::reading);

    using ErrorType = LoadError::ErrorType;
    auto failure = [&](ErrorType error, std::string reason) -> LoadOutcome {
        return LoadError{preCandidate.url, error, std::move(reason), std::nullopt};
    };

    // What the path is, before anything opens it: a named pipe would block
    // the reader, and "could not be read" would not tell a folder from a
    // broken link.
    if (auto problem = FileProblem::of(preCandidate.url))
        return failure(problem->isNoFile() ? ErrorType::noFontType : ErrorType::couldNotLoad, problem->reason);

    auto candidate = ImportCandidate::candidate(preCandidate.url, preCandidate.tags);
    if (!candidate)
        return failure(ErrorType::noFontType, "not a font file of a kind that can be imported");
    if (!FileMaterialization{options_.allowMaterializingDataless}.mayRead(candidate->url))
        return failure(ErrorType::couldNotLoad, "the file's content is not on this computer");
    const bool isExplicit = type == StorableBookmarkType::explicitlyImportedFile;
    if (isExplicit && candidate->type == FontType::suit)
        return failure(ErrorType::noDirAccess, "a font suitcase is imported only with its folder");

    std::vector<FaceLoader::Failure> unread;
    std::vector<FaceLoader::Item> items;
    {
        ImportTimings::Scope opening(timings_, ImportTimings::Stage::opening);
        items = loader_->createFontItems(candidate->url, nullptr, &unread);
    }
    if (items.empty())
        return failure(ErrorType::couldNotLoad,
                       unread.empty() ? "the file could not be read as a font" : unread.front().reason);

    const BookmarkScope scope = isExplicit ? BookmarkScope::secureWritable : BookmarkScope::regular;
    BookmarkCreator::Data data;
    try {
        data = BookmarkCreator{}.createBookmark(candidate->url, scope);
    } catch (const std::exception& error) {
        Support::logger().debug({"Could not create bookmark for url", candidate->url.string(), error.what()});
        return failure(ErrorType::couldNotCreateBookmark, error.what());
    }
    auto bookmark = std::make_shared<ManagedBookmark>(bookmarkRepo_->makeBookmark(candidate->url, data, type, scope));
    bookmark->isContainer = items.size() > 1;

    // The faces of a collection are read in parallel, as they were opened.
    // A damaged face (a table outside the file, a table it needs missing, a
    // glyph FreeType cannot draw) is reported and not stored, before any
    // more of it is read.
    struct Read {
        std::optional<StorableFont::Instance> instance;
        std::optional<std::string> damage;
    };
    auto read = parallelMap(items, 1, [&](const FaceLoader::Item& item) -> Read {
        {
            ImportTimings::Scope checking(timings_, ImportTimings::Stage::checking);
            if (auto damage = item.font->damage())
                return {std::nullopt, std::move(damage)};
        }
        return {readFont(item, *candidate, bookmark), std::nullopt};
    });
    std::optional<FontInfo> info;
    std::vector<StorableFont::Instance> instances;
    std::vector<FaceLoader::Failure> damaged;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (read[i].damage) {
            damaged.push_back({items[i].font->faceIndex(), std::move(*read[i].damage)});
            continue;
        }
        if (!read[i].instance)
            continue;
        // The first face that is not left out decides the load's facts.
        if (!info)
            info = items[i].extractor->info();
        instances.push_back(std::move(*read[i].instance));
    }
    if (!damaged.empty()) {
        // One line for the file, as for faces that cannot be opened.
        Support::logger().warning({"Damaged font faces not imported", candidate->url.string(),
                                   static_cast<int>(damaged.size()), "of", static_cast<int>(items.size()), "first",
                                   *damaged.front().face, damaged.front().reason});
    }
    if (instances.empty() || !info) {
        // Nothing of the file is stored: a damage found says why.
        if (damaged.empty())
            return failure(ErrorType::couldNotLoad, "every face of the file is hidden");
        if (items.size() == 1 && unread.empty())
            return failure(ErrorType::couldNotLoad, std::move(damaged.front().reason));
        return failure(ErrorType::couldNotLoad, "no face of the collection can be used: " + damaged.front().reason);
    }
    moveAppend(unread, damaged);

    const bool fromSystem = std::ranges::find(preCandidate.tags, ImportTag::fontBook()) != preCandidate.tags.end();
    StorableFont storable;
    storable.url = candidate->url;
    storable.needsImportedLocation = !isExplicit && !fromSystem;
    storable.instances = std::move(instances);
    std::vector<LoadError> faceErrors;
    for (auto& face : unread)
        faceErrors.push_back({candidate->url, ErrorType::couldNotLoad, std::move(face.reason), face.face});
    return Load{std::move(storable), std::move(*info), std::move(faceErrors)};
}

bool Importer::isHidden(const FaceLoader::Item& item) const
{
    return !options_.importHidden &&
           (beginsWithDot(item.cached.displayName) || beginsWithDot(item.extractor->familyName()));
}

std::vector<std::string> Importer::styleTags(const FaceLoader::Item& item) const
{
    std::vector<std::string> tags;
    if (options_.autoClassifyTags)
        for (auto style : StyleDetector::detect(*item.font))
            tags.push_back(ImportTag::style(style));
    return tags;
}

std::optional<StorableFont::Instance> Importer::readFont(const FaceLoader::Item& item, const ImportCandidate& candidate,
                                                         const std::shared_ptr<ManagedBookmark>& bookmark) const
{
    if (isHidden(item))
        return std::nullopt;
    auto tags = styleTags(item);
    tags.insert(tags.end(), candidate.tags.begin(), candidate.tags.end());
    if (timings_) {
        // Read here only to be timed; relations() takes them from the extractor.
        ImportTimings::Scope timed(timings_, ImportTimings::Stage::languages);
        item.extractor->languageKeys();
    }
    auto faceRelations = relations(*item.extractor, tags);
    return StorableFont::Instance(item.id, bookmark, props(item), std::move(faceRelations));
}

StorableFontRelations Importer::relations(const FontDataExtractor& extractor, const std::vector<std::string>& tags)
{
    StorableFontRelations relations;
    relations.familyName = extractor.familyName();
    relations.localizedFamilyName = extractor.localizedFamilyName();
    relations.features = FeatureStorage::featureNames(extractor.info());
    // Filtered here, on the reading threads, rather than by the store write.
    relations.languages = FontLanguage::filterRedundant(extractor.languageKeys(), false);
    for (const auto& axis : extractor.variationAxes())
        relations.variationAxes.push_back({axis.id, axis.name, FontVarAxis::localizedName(axis.id)});
    relations.tags = ImportTag::storableTags(tags);
    return relations;
}

std::pair<std::vector<Importer::Load>, std::vector<fs::path>> Importer::checkExisting(std::vector<Load> loads)
{
    if (loads.empty())
        return {std::move(loads), {}};

    // Within the run: loads sharing a name with another load are taken best
    // format first (a WOFF or Type 1 copy only when nothing better brings its
    // names), the path that sorts first breaking ties, each only while none of
    // its names was taken before.
    std::vector<std::vector<std::string>> names;
    names.reserve(loads.size());
    for (const auto& load : loads)
        names.push_back(duplicateKeys(load));
    const BatchChoice choice = chooseAmongConflicts(
        names, [&](std::size_t a, std::size_t b) { return isKeptOver(loads[a], loads[b]); });
    std::vector<Load> unique;
    unique.reserve(choice.ahead.size());
    for (std::size_t i : choice.ahead)
        unique.push_back(std::move(loads[i]));
    std::vector<fs::path> runDuplicates;
    for (std::size_t i : choice.leftOut)
        runDuplicates.push_back(loads[i].storable.url);

    // Against the library: one reading of every stored name.
    std::unordered_set<std::string> storedNames;
    for (const auto& font : fontRepo_->allFonts()->objects())
        storedNames.insert(font.name);
    std::vector<Load> kept;
    std::vector<fs::path> skipped = std::move(runDuplicates);
    for (auto& load : unique) {
        const auto names = duplicateKeys(load);
        if (std::ranges::any_of(names, [&](const auto& name) { return storedNames.contains(name); }))
            skipped.push_back(load.storable.url);
        else
            kept.push_back(std::move(load));
    }
    return {std::move(kept), std::move(skipped)};
}

std::vector<StorableFontUpdate> Importer::rescan(const std::vector<std::pair<std::string, ManagedBookmark>>& changed,
                                                 ProgressUpdatable* progression) const
{
    if (changed.empty())
        return {};
    std::vector<std::vector<std::string>> chunks;
    for (std::size_t start = 0; start < changed.size(); start += rescanChunkSize) {
        std::vector<std::string> ids;
        for (std::size_t i = start; i < std::min(changed.size(), start + rescanChunkSize); ++i)
            ids.push_back(changed[i].first);
        chunks.push_back(std::move(ids));
    }
    auto results = parallelMap(chunks, 1, [&](const std::vector<std::string>& ids) {
        return rescanChunk(ids, progression);
    });
    std::unordered_map<std::string, const ManagedBookmark*> byId;
    for (const auto& [id, bookmark] : changed)
        byId.emplace(id, &bookmark);
    std::vector<StorableFontUpdate> updates;
    for (auto& chunk : results)
        for (auto& [id, instances] : chunk)
            if (auto found = byId.find(id); found != byId.end())
                updates.push_back({*found->second, std::move(instances)});
    return updates;
}

std::vector<std::pair<std::string, std::vector<StorableFontUpdate::Instance>>>
Importer::rescanChunk(const std::vector<std::string>& ids, ProgressUpdatable* progression) const
{
    auto& logger = Support::logger();
    auto repo = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>());
    std::vector<ManagedBookmark> bookmarks;
    std::shared_ptr<Database> db;
    try {
        // This worker's own connection: the run's records stay on the run's thread.
        db = Database::open();
        bookmarks = repo->bookmarks(ids);
    } catch (const std::exception& error) {
        logger.warning({"Could not load font chunk", error.what()});
        // Its files count as read, so that the run's progress reaches its total.
        for (std::size_t i = 0; i < ids.size(); ++i)
            advance(progression);
        return {};
    }

    auto manager = BookmarkManager::make(repo);
    const auto changes = manager.resolve(bookmarks, true, true);
    std::vector<std::pair<std::string, std::vector<FaceLoader::Item>>> pairs;
    manager.bookmarker()->withAccess(BookmarkManager::resources(changes), [&](bool, const auto&) {
        auto read = [&](const ManagedBookmark& bookmark, const std::filesystem::path& url) {
            if (!db->isValid<ManagedBookmark>(bookmark.key)) {
                logger.warning({"Bookmark invalidated on font load", url.string()});
                return;
            }
            auto stored = db->backLinks(ManagedBookmark::fonts, bookmark.key);
            auto items = loader_->createFontItems(url, &stored);
            if (!items.empty())
                pairs.emplace_back(bookmark.id, std::move(items));
        };
        for (const auto& renewed : changes.renewed)
            read(renewed.bookmark, renewed.resource.url);
        for (const auto& resolved : changes.resolved)
            read(resolved.bookmark, resolved.resource.url);
        return 0;
    });
    // Every file of the chunk counts once, read or not, so that the run's
    // progress reaches its total.
    for (std::size_t i = 0; i < ids.size(); ++i)
        advance(progression);

    // Merged by bookmark id, in the order met.
    std::vector<std::pair<std::string, std::vector<StorableFontUpdate::Instance>>> result;
    std::unordered_map<std::string, std::size_t> position;
    for (auto& [id, items] : pairs) {
        auto [at, inserted] = position.emplace(id, result.size());
        if (inserted)
            result.emplace_back(id, std::vector<StorableFontUpdate::Instance>{});
        for (const auto& item : items)
            if (auto instance = updateInstance(item))
                result[at->second].second.push_back(std::move(*instance));
    }
    return result;
}

std::optional<StorableFontUpdate::Instance> Importer::updateInstance(const FaceLoader::Item& item) const
{
    if (isHidden(item))
        return std::nullopt;
    return StorableFontUpdate::Instance{item.id, props(item), relations(*item.extractor, styleTags(item))};
}

} // namespace glyphora
