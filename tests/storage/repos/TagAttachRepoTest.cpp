#include "TagTestSupport.h"
#include "storage/repos/TagAttachRepo.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using AttachError = TagAttachRepo::AttachError;

namespace {

struct AttachLibrary : TagLibrary {
    TagAttachRepo attacher{db};
    std::vector<ManagedFont> fonts;

    AttachLibrary()
    {
        userTags({"Give", "Take", "Other"});
        fonts = {font("f1", "", {"Take", "Other"}), font("f2"), font("f3", "", {"Give", "Give"})};
    }
};

} // namespace

TEST(TagAttachRepo, GivesAndTakesTagsForEachFont)
{
    AttachLibrary lib;
    lib.attacher.attach({{"Give", true}, {"Take", false}}, lib.fonts);
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Other", "Give"}));
    EXPECT_EQ(lib.tagsOf("f2"), (Names{"Give"}));
    EXPECT_EQ(lib.tagsOf("f3"), (Names{"Give", "Give"})); // has it: not given again

    lib.attacher.attach({{"Give", false}}, lib.fonts);
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Other"}));
    EXPECT_EQ(lib.tagsOf("f3"), (Names{"Give"})); // one copy per call
}

TEST(TagAttachRepo, AnUnknownNameChangesNoFont)
{
    AttachLibrary lib;
    CommitCounter counter;
    EXPECT_TRUE(failsWith(AttachError::couldNotFind, [&] {
        lib.attacher.attach({{"Give", true}, {"Missing\"%", true}, {"Take", false}}, lib.fonts);
    }));
    EXPECT_EQ(counter.commits, 0);
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Take", "Other"}));
    EXPECT_EQ(lib.tagsOf("f2"), Names{});
    try {
        lib.attacher.attach({{"give", true}}, lib.fonts);
    } catch (const Error<AttachError>& error) {
        EXPECT_EQ(error.message(), "give");
    }
}

TEST(TagAttachRepo, SingleTagStepsSkipDeletedFontsAndRemoveOneCopy)
{
    AttachLibrary lib;
    const ManagedTag give = lib.tag("Give");
    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.fonts[1].key); });

    lib.attacher.attach(give, lib.fonts);
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Take", "Other", "Give"}));
    EXPECT_EQ(lib.tagsOf("f3"), (Names{"Give", "Give"}));

    lib.attacher.detach(give, lib.fonts);
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Take", "Other"}));
    EXPECT_EQ(lib.tagsOf("f3"), (Names{"Give"}));
    lib.attacher.detach(lib.tag("Other"), {lib.fonts[2]}); // a font without the tag
    EXPECT_EQ(lib.tagsOf("f3"), (Names{"Give"}));

    EXPECT_NO_THROW(lib.attacher.attach(std::vector<TagAttachRepo::AttachableTag>{}, lib.fonts));
    EXPECT_NO_THROW(lib.attacher.attach({{"Give", true}}, {}));
}
