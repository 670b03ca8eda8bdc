#pragma once
// Hand-made big-endian table bytes for the table reader tests, and writers of
// the OpenType layout structures the readers share.

#include "parsing/Parser.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphora::testing {

class BigEndianWriter {
public:
    BigEndianWriter& u8(std::uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    BigEndianWriter& u16(std::uint16_t value) { return u8(std::uint8_t(value >> 8)).u8(std::uint8_t(value)); }
    BigEndianWriter& u32(std::uint32_t value) { return u16(std::uint16_t(value >> 16)).u16(std::uint16_t(value)); }
    BigEndianWriter& u16s(std::initializer_list<std::uint16_t> values)
    {
        for (std::uint16_t value : values)
            u16(value);
        return *this;
    }
    BigEndianWriter& u16s(const std::vector<std::uint16_t>& values)
    {
        for (std::uint16_t value : values)
            u16(value);
        return *this;
    }
    BigEndianWriter& bytes(std::initializer_list<std::uint8_t> values)
    {
        data.insert(data.end(), values);
        return *this;
    }
    BigEndianWriter& bytes(const Parser::Bytes& values)
    {
        data.insert(data.end(), values.begin(), values.end());
        return *this;
    }
    // Four bytes of text (a tag).
    BigEndianWriter& tag(std::string_view text)
    {
        for (char c : text.substr(0, 4))
            u8(static_cast<std::uint8_t>(c));
        return *this;
    }
    BigEndianWriter& zeros(std::size_t count)
    {
        data.insert(data.end(), count, 0);
        return *this;
    }
    std::uint16_t size() const { return static_cast<std::uint16_t>(data.size()); }
    void patchU16(std::size_t at, std::uint16_t value)
    {
        data[at] = std::uint8_t(value >> 8);
        data[at + 1] = std::uint8_t(value);
    }

    Parser::Bytes data;
};

struct LangSysBytes {
    std::uint16_t requiredFeatureIndex = 0xFFFF;
    std::vector<std::uint16_t> featureIndices;
};

struct ScriptBytes {
    std::string tag;
    std::optional<LangSysBytes> defaultLangSys;
    std::vector<std::pair<std::string, LangSysBytes>> others;
};

inline void writeLangSys(BigEndianWriter& out, const LangSysBytes& langSys)
{
    out.u16(0).u16(langSys.requiredFeatureIndex).u16(std::uint16_t(langSys.featureIndices.size())).u16s(langSys.featureIndices);
}

// A ScriptList: its records, then each Script table followed by its LangSys
// tables, with every offset as the format counts it.
inline Parser::Bytes scriptListBytes(const std::vector<ScriptBytes>& scripts)
{
    BigEndianWriter list;
    list.u16(std::uint16_t(scripts.size()));
    for (const ScriptBytes& script : scripts)
        list.tag(script.tag).u16(0);
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        const ScriptBytes& script = scripts[i];
        const std::size_t scriptStart = list.size();
        list.patchU16(2 + 6 * i + 4, std::uint16_t(scriptStart));
        list.u16(0).u16(std::uint16_t(script.others.size()));
        for (const auto& [tag, langSys] : script.others)
            list.tag(tag).u16(0);
        if (script.defaultLangSys) {
            list.patchU16(scriptStart, std::uint16_t(list.size() - scriptStart));
            writeLangSys(list, *script.defaultLangSys);
        }
        for (std::size_t j = 0; j < script.others.size(); ++j) {
            list.patchU16(scriptStart + 4 + 6 * j + 4, std::uint16_t(list.size() - scriptStart));
            writeLangSys(list, script.others[j].second);
        }
    }
    return list.data;
}

} // namespace glyphora::testing
