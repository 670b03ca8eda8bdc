#include "parsing/Packer.h"

namespace glyphora {

namespace {

template <typename Record, typename TagKind, typename IsoKind>
void packTagRecord(const StringPacker& strings, const Identifier<TagKind>& tag, const std::string& name,
                   const std::optional<Identifier<IsoKind>>& iso, Parser::Bytes& out)
{
    if (iso && iso->rawValue.empty())
        raise(PackerError::emptyIdentifier, "the code of \"" + tag.rawValue + "\" is present but empty");
    strings.pack(tag.rawValue, out);
    strings.pack(name, out);
    strings.pack(iso ? iso->rawValue : std::string(), out);
}

// Tag, name and code; an empty third string means no code.
template <typename Record, typename TagKind, typename IsoKind>
Record unpackTagRecord(const StringPacker& strings, Parser& in)
{
    Identifier<TagKind> tag(strings.unpack(in));
    std::string name = strings.unpack(in);
    std::string code = strings.unpack(in);
    std::optional<Identifier<IsoKind>> iso;
    if (!code.empty())
        iso = Identifier<IsoKind>(std::move(code));
    return Record {std::move(tag), std::move(name), std::move(iso)};
}

} // namespace

void StringPacker::pack(const std::string& value, Parser::Bytes& out) const
{
    if (value.size() > 255)
        raise(PackerError::stringTooLong,
              "a text of " + std::to_string(value.size()) + " bytes does not fit a one-byte length");
    out.push_back(static_cast<std::uint8_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

std::string StringPacker::unpack(Parser& in) const
{
    const std::uint8_t length = in.readUInt8();
    return in.readString(length, TextEncoding::utf8);
}

void BlockPacker::pack(const Package& value, Parser::Bytes& out) const
{
    charPacker.pack(value.range.lowerBound(), out);
    charPacker.pack(value.range.upperBound(), out);
    strPacker.pack(value.name, out);
}

DataReaderTypes::Block BlockPacker::unpack(Parser& in) const
{
    const std::uint32_t first = charPacker.unpack(in);
    const std::uint32_t last = charPacker.unpack(in);
    std::string name = strPacker.unpack(in);
    if (last < first)
        raise(PackerError::reversedRange, "the block \"" + name + "\" ends before it starts");
    return Package {DataReaderTypes::CodePointRange(first, last), std::move(name)};
}

void CollationReorderPacker::pack(const Package& value, Parser::Bytes& out) const
{
    charPacker.pack(value.anchor, out);
    subPacker.pack(value.suborder, out);
}

DataReaderTypes::CollationReorder CollationReorderPacker::unpack(Parser& in) const
{
    const std::uint32_t anchor = charPacker.unpack(in);
    const std::int8_t suborder = subPacker.unpack(in);
    return Package {anchor, suborder};
}

void CharNamesPacker::pack(const Package& value, Parser::Bytes& out) const
{
    rangesPacker.pack(value.ranges, out);
    namesPacker.pack(value.names, out);
}

DataReaderTypes::CharNames CharNamesPacker::unpack(Parser& in) const
{
    auto ranges = rangesPacker.unpack(in);
    auto names = namesPacker.unpack(in);
    return Package {std::move(ranges), std::move(names)};
}

void ScriptTagPacker::pack(const Package& value, Parser::Bytes& out) const
{
    packTagRecord<Package>(strPacker, value.scriptTag, value.name, value.iso, out);
}

DataReaderTypes::ScriptTag ScriptTagPacker::unpack(Parser& in) const
{
    return unpackTagRecord<Package, Common::OpenType::Script, Common::ISO::Script>(strPacker, in);
}

void LangSysTagPacker::pack(const Package& value, Parser::Bytes& out) const
{
    packTagRecord<Package>(strPacker, value.langSysTag, value.name, value.iso, out);
}

DataReaderTypes::LangSysTag LangSysTagPacker::unpack(Parser& in) const
{
    return unpackTagRecord<Package, Common::OpenType::Lang, Common::ISO::BCP47>(strPacker, in);
}

} // namespace glyphora
