#include "fileops/PdfWriter.h"

#include "fileops/MachineNumbers.h"


namespace glyphora {

namespace {

std::string offsetField(std::size_t offset)
{
    std::string digits = std::to_string(offset);
    return std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits;
}

} // namespace

std::vector<std::uint8_t> onePagePdf(const PdfBox& mediaBox, const std::string& content)
{
    using MachineNumbers::compact;
    const std::string box = "[" + compact(mediaBox.x) + " " + compact(mediaBox.y) + " " +
                            compact(mediaBox.x + mediaBox.width) + " " + compact(mediaBox.y + mediaBox.height) + "]";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    // The binary comment marks the file as binary for transfer programs.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets)
        out += offsetField(offset) + " 00000 n \n";
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return {out.begin(), out.end()};
}

} // namespace glyphora
