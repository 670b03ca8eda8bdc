#pragma once
// Brings another font manager's sets into the library as tags: asks for the
// manager's library (an open panel starting at its usual place), recognises
// which manager the chosen item belongs to, lets the matching reader turn it
// into groups of tag descriptors, asks which groups to import and hands each
// picked group to the backup restore (tags only). Fonts are never imported:
// a tag reaches the fonts the library already holds. Groups that together
// would take the library past TagRepo::maxTags tags are refused before any of
// them is written, and said so.
//
// The panel and the confirmation are views; they come in through the small
// interfaces below so that this flow stays free of the widget toolkit.

#include "exchange/BackupImporter.h"
#include "exchange/QueryExtractor.h"
#include "foundation/Alerting.h"
#include "library/TagBackup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::exchange {

// Made with std::make_shared: the panel's and the confirmation's answers hold it.
class TagExtractor : public std::enable_shared_from_this<TagExtractor> {
public:
    enum class ExtractorType { FontExplorer, Suitcase, FontBook, RightFont, FontBase, Directories };

    struct LocationInfo {
        std::filesystem::path url; // the library's usual place
        std::string message;       // shown in the open panel
    };

    // Every kind, in the order that decides recognition.
    static const std::vector<ExtractorType>& allTypes();
    // The kind's name in the failure alert ("Suitcase Fusion").
    static std::string displayName(ExtractorType type);
    // The case name in lower case, the end of the kind's help address.
    static std::string caseName(ExtractorType type);
    // The usual place under the real home folder; none for FontBook and Directories.
    static std::optional<LocationInfo> locationInfo(ExtractorType type,
                                                    const std::optional<std::filesystem::path>& home);
    static std::string helpAddress(ExtractorType type);
    // The kind whose test the chosen item passes, with the reader's input (the
    // inner file); none when no test holds.
    static std::optional<std::pair<ExtractorType, std::filesystem::path>> recognise(const std::filesystem::path& chosen);
    // The library file inside a chosen folder of the kinds whose panel asks
    // for a folder: FontBase's root folder holds
    // ".fontbase/FontBase-Collections.json" (its ".fontbase" folder, the file
    // itself), RightFont's folder "core.db". The first of its places that
    // exists; none when the folder holds none, or for another kind.
    static std::optional<std::filesystem::path> libraryFileIn(ExtractorType type, const std::filesystem::path& folder);
    // A reader of that kind over the input.
    static std::unique_ptr<AppTagExtracting> makeReader(ExtractorType type, const std::filesystem::path& input);

    // The open panel: answers once, with none when cancelled.
    class LibraryChoosing {
    public:
        virtual ~LibraryChoosing() = default;
        virtual void chooseLibrary(const LocationInfo& location, const std::string& helpAddress,
                                   std::function<void(std::optional<std::filesystem::path>)> completion) = 0;
    };
    // The confirmation: answers once, with the documents of the checked groups
    // (none when cancelled).
    class ExtractionConfirming {
    public:
        virtual ~ExtractionConfirming() = default;
        virtual void confirmExtraction(const std::vector<ExtractedTags>& groups,
                                       std::function<void(std::vector<TagBackup>)> completion) = 0;
    };
    // Adds a document's tags to the library and says what it did; throws the
    // store's error.
    using TagsApplier = std::function<BackupImporter::Outcome(const TagBackup&)>;
    // Throws Error<TagRepo::ImportError>::tooManyTags when the documents'
    // tags together would take the library past TagRepo::maxTags tags;
    // writes nothing.
    using TagsCheck = std::function<void(const std::vector<TagBackup>&)>;
    using ReaderFactory = std::function<std::unique_ptr<AppTagExtracting>(ExtractorType, const std::filesystem::path&)>;

    struct Environment {
        std::shared_ptr<Alerting> alerter;
        std::shared_ptr<LibraryChoosing> chooser;
        std::shared_ptr<ExtractionConfirming> confirming;
        TagsApplier applyTags;      // default: the backup restore with tags only
        TagsCheck checkTags;        // default: the library's tag storage counts them
        ReaderFactory makeReader;   // default: makeReader above
        std::optional<std::filesystem::path> home; // default: the real home folder
    };

    explicit TagExtractor(Environment environment);

    // Runs the whole flow for the kind; every answer comes back through the
    // interfaces' completions, and every failure is reported here.
    void extract(ExtractorType type);
    // The failure alert naming the kind.
    void showFailure(ExtractorType type);
    // The alert of a chosen folder that holds none of the kind's library files.
    void showNoLibraryIn(ExtractorType type, const std::filesystem::path& folder);
    // The alert of groups refused for making too many tags.
    void showTooManyTags();
    // What the import did, from the outcomes of the documents applied.
    void showSummary(const std::vector<BackupImporter::Outcome>& outcomes);
    // "Tagged 8 fonts in 1 tag.", with the fonts matched several times or
    // not at all; a font tagged by several documents counts once.
    static std::string summaryText(const std::vector<BackupImporter::Outcome>& outcomes);

    // The groups with descriptors, in order; none when the reader failed.
    std::optional<std::vector<ExtractedTags>> run(AppTagExtracting& reader, ExtractorType type);
    // The tag ids of a group's documents as the confirmation lists them:
    // "#" + id, in the order names are listed.
    static std::vector<std::string> listedIds(const TagBackup& backup);
    // A group's own ids (without prefix, without "#") in listing order.
    static std::vector<std::string> groupIds(const ExtractedTags& group);
    // How many fonts a set lists: its distinct files when it knows them,
    // else its distinct names; for a group, over all its sets.
    static std::size_t fontCount(const TagDescriptor& descriptor);
    static std::size_t fontCount(const ExtractedTags& group);
    // More groups than this are logged as too many (still shown).
    static constexpr std::size_t maxGroupsShown = 6;

private:
    // Runs the reader off the main thread; confirm() follows on the main queue.
    void read(ExtractorType requested, const std::filesystem::path& chosen);
    void confirm(const std::optional<std::vector<ExtractedTags>>& groups, ExtractorType requested);
    void importBackups(const std::vector<TagBackup>& backups, ExtractorType type);

    Environment environment_;
};

} // namespace glyphora::exchange
