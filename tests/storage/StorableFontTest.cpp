#include "StoreTestSupport.h"
#include "storage/StorableFont.h"
#include "storage/StorableFontUpdate.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

StorableFontProps fullProps()
{
    StorableFontProps props;
    props.postScriptName = "Serif-Bold";
    props.digest = 11;
    props.digest2 = 22;
    props.displayName = "Serif Bold";
    props.localizedDisplayName = "Serif Gras";
    props.subFamilyName = "Bold";
    props.localizedSubFamilyName = "Gras";
    props.familyName = "Serif";
    props.manufacturer = "Maker";
    props.designer = "Designer";
    props.version = "Version 1.0";
    props.ascender = 0.8;
    props.capHeight = 0.7;
    props.xHeight = 0.5;
    props.xRatio = 0.6;
    props.descender = -0.2;
    props.weight = 0.4;
    props.width = -0.1;
    props.slant = 0.05;
    props.neutral = 305'050'000;
    return props;
}

} // namespace

TEST(StorableFont, InstanceIsAnUnsavedRecordWithThePropsCopiedOn)
{
    auto bookmark = std::make_shared<ManagedBookmark>();
    bookmark->key = 7; // a stored bookmark
    StorableFontProps props = fullProps();
    props.localizedDisplayName.reset();
    StorableFont::Instance instance("id-1", bookmark, props, {"Serif", std::nullopt, {"OpenType"}, {}, {}, {}});

    const ManagedFont& font = instance.managed;
    EXPECT_EQ(font.key, 0);
    EXPECT_EQ(font.id, "id-1");
    EXPECT_EQ(font.bookmark, Link<ManagedBookmark>(7));
    EXPECT_EQ(font.name, "Serif-Bold");
    EXPECT_FALSE(font.localizedDisplayName);
    EXPECT_EQ(font.digest2, std::optional<std::int64_t>(22));
    EXPECT_EQ(font.familyName, "Serif");
    EXPECT_EQ(font.neutral, 305'050'000);
    EXPECT_EQ(instance.relations.features, std::vector<std::string>{"OpenType"});

    // A bookmark not stored yet gives no link until the import store stores it.
    StorableFont::Instance unsaved("id-2", std::make_shared<ManagedBookmark>(), props, {});
    EXPECT_FALSE(unsaved.managed.bookmark);
}

TEST(StorableFont, UpdateCopiesEveryPropAndTouchesNothingElse)
{
    ManagedFont font;
    font.id = "kept";
    font.notes = "my notes";
    font.family = 3;
    font.bookmark = 4;
    font.activated = Date(std::chrono::seconds(1000));
    const Date imported = font.imported;

    font.update(fullProps());
    EXPECT_EQ(font.name, "Serif-Bold");
    EXPECT_EQ(font.version, std::optional<std::string>("Version 1.0"));
    EXPECT_EQ(font.localizedSubFamilyName, std::optional<std::string>("Gras"));
    EXPECT_EQ(font.designer, std::optional<std::string>("Designer"));
    EXPECT_DOUBLE_EQ(font.descender, -0.2);
    EXPECT_DOUBLE_EQ(font.slant, 0.05);

    // Absent optionals clear what the record had.
    StorableFontProps sparse = fullProps();
    sparse.version.reset();
    sparse.manufacturer.reset();
    sparse.subFamilyName.reset();
    font.update(sparse);
    EXPECT_FALSE(font.version);
    EXPECT_FALSE(font.manufacturer);
    EXPECT_FALSE(font.subFamilyName);

    EXPECT_EQ(font.id, "kept");
    EXPECT_EQ(font.notes, "my notes");
    EXPECT_EQ(font.family, Link<ManagedFamily>(3));
    EXPECT_EQ(font.bookmark, Link<ManagedBookmark>(4));
    EXPECT_EQ(font.activated, Date(std::chrono::seconds(1000)));
    EXPECT_EQ(font.imported, imported);
}

TEST(StorableFont, PostScriptNamesFollowTheFacesRepeatsIncluded)
{
    auto bookmark = std::make_shared<ManagedBookmark>();
    StorableFont file;
    for (const char* name : {"A-Regular", "A-Bold", "A-Regular"}) {
        StorableFontProps props;
        props.postScriptName = name;
        file.instances.emplace_back(std::string("id-") + name, bookmark, props, StorableFontRelations{});
    }
    EXPECT_EQ(file.postScriptNames(), (std::vector<std::string>{"A-Regular", "A-Bold", "A-Regular"}));

    StorableFontUpdate empty; // a valid value: the file is left untouched
    EXPECT_TRUE(empty.instances.empty());
}
