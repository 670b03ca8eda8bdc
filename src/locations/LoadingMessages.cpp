#include "locations/LoadingMessages.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"

namespace glyphora {

const std::vector<std::string>& importLoadingMessages()
{
    static const std::vector<std::string> messages = multiLocalized(
        tr("loading.messages.import",
           "Detecting glyphoras...\n"
           "Dotting i\u2019s...\n"
           "Crossing t\u2019s...\n"
           "Feeling emojis...\n"
           "Merging ligatures...\n"
           "Tracking letters...\n"
           "Making headlines...\n"
           "Stroking serifs...\n"
           "Growing small caps...\n"
           "Shooting at crossbars...\n"
           "Falling for ink traps...\n"
           "Opening apertures...\n"
           "Justifying alignments...\n"
           "Characterizing characters...\n"
           "Smoothing swashes...\n"
           "Uncapping cap-height...\n"
           "Measuring points...\n"
           "Decrypting symbols...\n"
           "Sorting alphabets...\n"
           "Leading lines...\n"
           "Massaging shoulders...\n"
           "Spinning spines...\n"
           "Biting tails...\n"
           "Opening types...\n"
           "Lowering subscripts...\n"
           "Constructing curves...\n"
           "Digging a burrow...\n"
           "Complimenting a crow...\n"
           "Outwitting a hunter...\n"
           "Waking up the lazy dog...\n"
           "Generating loading messages...",
           "Messages shown one after another while fonts are imported, one per line"),
        "\n");
    return messages;
}

const std::vector<std::string>& downloadLoadingMessages()
{
    static const std::vector<std::string> messages = multiLocalized(
        tr("loading.messages.download",
           "Downloading fonts...\n"
           "Unpacking glyphs...\n"
           "Receiving info...\n"
           "Transferring files...\n"
           "Writing scripts...",
           "Messages shown one after another while fonts are downloaded, one per line"),
        "\n");
    return messages;
}

} // namespace glyphora
