#include "ui/drag/FontItemDescriptor.h"

#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace glyphora;
using Bytes = std::vector<std::uint8_t>;

namespace {

const std::string descriptorType = "com.tallowmere.glyphora.FontItem";

FontItemDescriptor descriptorSample()
{
    return {{"id-1", "id-2"}, "id-2", "Two Fonts", "2", "Sample Bold"};
}

PropertyList::Dictionary descriptorDictionary(const FontItemDescriptor& d)
{
    PropertyList::Array ids;
    for (const auto& id : d.fontIDs)
        ids.emplace_back(id);
    return {{"fontIDs", PropertyList(ids)},
            {"primaryID", d.primaryID},
            {"allTitle", d.allTitle},
            {"allBadge", d.allBadge},
            {"primaryTitle", d.primaryTitle}};
}

std::optional<FontItemDescriptor> descriptorRead(const Bytes& bytes)
{
    return FontItemDescriptor::fromPasteboardPropertyList(bytes, descriptorType);
}

TEST(FontItemDescriptorTest, RoundTripsAsABinaryPropertyListDictionary)
{
    EXPECT_EQ(FontItemDescriptor::pasteboardType(), descriptorType);
    const FontItemDescriptor sample = descriptorSample();
    const auto bytes = sample.pasteboardPropertyList(descriptorType);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    EXPECT_EQ(descriptorRead(*bytes), sample);

    // Exactly the five keys, empty values written as such.
    const FontItemDescriptor empty{{}, "", "", "", ""};
    const auto emptyBytes = empty.pasteboardPropertyList(descriptorType);
    ASSERT_TRUE(emptyBytes);
    EXPECT_EQ(BinaryPropertyList::read(*emptyBytes), PropertyList(descriptorDictionary(empty)));
    EXPECT_EQ(descriptorRead(*emptyBytes), empty);
    EXPECT_TRUE(FontItemDescriptor::allFontIDs({empty}).empty());
}

TEST(FontItemDescriptorTest, OtherTypesGiveNothing)
{
    EXPECT_FALSE(descriptorSample().pasteboardPropertyList("text/plain"));
    const auto bytes = descriptorSample().pasteboardPropertyList(descriptorType);
    EXPECT_FALSE(FontItemDescriptor::fromPasteboardPropertyList(*bytes, "text/plain"));
}

TEST(FontItemDescriptorTest, ReadsOnlyCompleteDictionaries)
{
    const PropertyList::Dictionary complete = descriptorDictionary(descriptorSample());
    struct Case {
        std::string name;
        PropertyList list;
        bool readable;
    };
    std::vector<Case> cases;
    for (std::size_t missing = 0; missing < complete.size(); ++missing) {
        PropertyList::Dictionary without = complete;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(missing));
        cases.push_back({"without " + complete[missing].first, PropertyList(without), false});
    }
    PropertyList::Dictionary extra = complete;
    extra.emplace_back("futureKey", PropertyList(std::int64_t{3}));
    cases.push_back({"extra key", PropertyList(extra), true});
    PropertyList::Dictionary idsAsText = complete;
    idsAsText[0].second = "id-1";
    cases.push_back({"ids not an array", PropertyList(idsAsText), false});
    PropertyList::Dictionary numberInIds = complete;
    numberInIds[0].second = PropertyList(PropertyList::Array{"id-1", PropertyList(std::int64_t{2})});
    cases.push_back({"a number among the ids", PropertyList(numberInIds), false});
    PropertyList::Dictionary titleAsNumber = complete;
    titleAsNumber[2].second = PropertyList(std::int64_t{2});
    cases.push_back({"title a number", PropertyList(titleAsNumber), false});
    cases.push_back({"root an array", PropertyList(PropertyList::Array{PropertyList(complete)}), false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto descriptor = descriptorRead(BinaryPropertyList::write(c.list));
        EXPECT_EQ(descriptor.has_value(), c.readable);
        if (descriptor) {
            EXPECT_EQ(*descriptor, descriptorSample());
        }
    }
    EXPECT_FALSE(descriptorRead(Bytes{'n', 'o', 't'}));
}

TEST(FontItemDescriptorTest, SeveralItemsKeepTheirOrderAndDuplicates)
{
    const std::vector<FontItemDescriptor> items = {{{"a", "b"}, "a", "", "", ""}, {{"b", "c"}, "b", "", "", ""}};
    const Bytes payload = FontItemDescriptor::encodeItems(items);
    const auto read = FontItemDescriptor::decodeItems(payload);
    EXPECT_EQ(read, items);
    EXPECT_EQ(FontItemDescriptor::allFontIDs(read), (std::vector<std::string>{"a", "b", "b", "c"}));

    // One item is written as the plain one-descriptor payload.
    const Bytes single = FontItemDescriptor::encodeItems({items[0]});
    EXPECT_EQ(descriptorRead(single), items[0]);
    EXPECT_EQ(FontItemDescriptor::decodeItems(single), std::vector<FontItemDescriptor>{items[0]});

    // A bad item among good ones is left out; a bad payload reads as no fonts.
    PropertyList::Dictionary broken = descriptorDictionary(items[0]);
    broken.pop_back();
    const PropertyList mixed(PropertyList::Array{PropertyList(descriptorDictionary(items[0])), PropertyList(broken),
                                                 PropertyList(descriptorDictionary(items[1]))});
    EXPECT_EQ(FontItemDescriptor::decodeItems(BinaryPropertyList::write(mixed)), items);
    EXPECT_TRUE(FontItemDescriptor::decodeItems(Bytes{1, 2, 3}).empty());
}

TEST(FontItemDescriptorTest, CarriesAtMostOneHundredThousandIds)
{
    FontItemDescriptor most{{}, "", "", "", ""};
    most.fontIDs.assign(FontItemDescriptor::maxFontIDs, "x");
    const Bytes mostBytes = *most.pasteboardPropertyList(descriptorType);
    EXPECT_EQ(descriptorRead(mostBytes), most);

    FontItemDescriptor tooMany = most;
    tooMany.fontIDs.push_back("y");
    EXPECT_FALSE(descriptorRead(*tooMany.pasteboardPropertyList(descriptorType)));

    // Across items: the item that would pass the bound is left out.
    FontItemDescriptor one{{"z"}, "z", "", "", ""};
    const auto read = FontItemDescriptor::decodeItems(FontItemDescriptor::encodeItems({most, one}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].fontIDs.size(), FontItemDescriptor::maxFontIDs);
}

// A payload comes from any program: damaged ones never crash the reader.
TEST(FontItemDescriptorTest, SurvivesDamagedPayloads)
{
    std::mt19937 random(921);
    const Bytes seed = FontItemDescriptor::encodeItems({descriptorSample(), descriptorSample()});
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes = seed;
        for (int e = 0, edits = 1 + static_cast<int>(random() % 6); e < edits; ++e)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        for (const FontItemDescriptor& item : FontItemDescriptor::decodeItems(bytes))
            EXPECT_LE(item.fontIDs.size(), FontItemDescriptor::maxFontIDs);
        descriptorRead(bytes);
    }
}

} // namespace
