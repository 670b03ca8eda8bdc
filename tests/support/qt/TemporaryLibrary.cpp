#include "qt/TemporaryLibrary.h"

#include "TestEnvironment.h"
#include "import/Importer.h"
#include "storage/Database.h"

#include <algorithm>
#include <stdexcept>

namespace glyphora::testing {

namespace fs = std::filesystem;

const std::vector<std::string>& TemporaryLibrary::defaultFonts()
{
    static const std::vector<std::string> fonts{"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestCFF-Regular.otf",
                                                "GlyphoraTest.ttc", "GlyphoraTestVariable.ttf"};
    return fonts;
}

TemporaryLibrary::TemporaryLibrary(const std::vector<std::string>& fixtureFonts)
    : previous_(DatabaseConfiguration::defaultConfiguration())
{
    // Bookmarks record canonical paths; the temporary folder may sit behind a link.
    const fs::path root = fs::canonical(makeTempDir("widget-library"));
    configuration_.file = root / "library.db";
    DatabaseConfiguration::setDefaultConfiguration(configuration_);
    try {
        PersistentStore persistent(std::nullopt, configuration_.file);
        store_ = persistent.create();

        fontFolder_ = root / "fonts";
        fs::create_directories(fontFolder_);
        std::vector<PreCandidate> candidates;
        for (const auto& name : fixtureFonts) {
            // A name may reach into another fixture folder ("../system/..."):
            // the copy lands in the library's folder all the same.
            const fs::path target = fontFolder_ / fs::path(name).filename();
            fs::copy_file(fixture("fonts/" + name), target, fs::copy_options::overwrite_existing);
            candidates.push_back({target, {}, false});
        }
        Importer importer({});
        const auto result = importer.import(candidates, nullptr, false, Importer::ImportType::explicitly);
        if (!result.failed.empty())
            throw std::runtime_error("could not import the fixture font " + result.failed.front().string());
        if (!result.skipped.empty())
            throw std::runtime_error("the fixture font is a duplicate: " + result.skipped.front().string());
        store_->refresh();
        storage_ = MainStorage::make(store_);
    } catch (...) {
        DatabaseConfiguration::setDefaultConfiguration(previous_);
        throw;
    }
}

TemporaryLibrary::~TemporaryLibrary()
{
    storage_.reset();
    store_.reset();
    DatabaseConfiguration::setDefaultConfiguration(previous_);
}

std::vector<ManagedFont> TemporaryLibrary::fonts() const
{
    store_->refresh();
    auto fonts = store_->db()->objects<ManagedFont>();
    std::ranges::sort(fonts, {}, &ManagedFont::name);
    return fonts;
}

} // namespace glyphora::testing
