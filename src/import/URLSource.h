#pragma once
// Files chosen one by one: each becomes a pre-candidate as given, folders
// included; the importer rejects what it cannot read.

#include "import/Source.h"

#include <filesystem>

namespace glyphora {

class URLSource final : public Source {
public:
    explicit URLSource(std::vector<std::filesystem::path> urls, Importer::ImportType type = Importer::ImportType::unknown)
        : type_(type), urls_(std::move(urls)) {}

    Importer::ImportType importType() const override { return type_; }
    void load(const Body& body) override;

private:
    Importer::ImportType type_;
    std::vector<std::filesystem::path> urls_;
};

} // namespace glyphora
