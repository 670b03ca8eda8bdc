#include "parsing/DataReaderTypes.h"

#include <stdexcept>

namespace glyphora {

namespace {
constexpr std::array<std::string_view, 8> rawValues {
    "entities", "chars", "scripts", "langsys", "charscripts", "blocks", "collation", "langs",
};
} // namespace

std::string_view DataReaderTypes::rawValue(DataFile file) noexcept
{
    return rawValues[static_cast<std::size_t>(file)];
}

std::optional<DataReaderTypes::DataFile> DataReaderTypes::dataFile(std::string_view rawValue) noexcept
{
    for (DataFile file : allDataFiles())
        if (rawValues[static_cast<std::size_t>(file)] == rawValue)
            return file;
    return std::nullopt;
}

const std::array<DataReaderTypes::DataFile, 8>& DataReaderTypes::allDataFiles() noexcept
{
    static constexpr std::array<DataFile, 8> files {
        DataFile::htmlEntities, DataFile::charNames, DataFile::scriptTags, DataFile::langSysTags,
        DataFile::charScripts, DataFile::blocks, DataFile::collation, DataFile::languages,
    };
    return files;
}

DataReaderTypes::CodePointRange::CodePointRange(std::uint32_t lowerBound, std::uint32_t upperBound)
    : lower_(lowerBound), upper_(upperBound)
{
    if (upperBound < lowerBound)
        throw std::invalid_argument("a code point range cannot end before it starts");
}

} // namespace glyphora
