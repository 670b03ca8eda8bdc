#include "platform/facilities/fontreg/FontRegistryConfig.h"

#include "foundation/Error.h"
#include "platform/facilities/fontreg/FontRegistryError.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using RegistryError = FontRegistryError;

[[noreturn]] void notWritten(const fs::path& file, const std::string& problem, int error = 0)
{
    std::string message = file.string() + ": " + problem;
    if (error)
        message += " (" + std::string(std::strerror(error)) + ")";
    raise(RegistryError::configNotWritten, message);
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

FontRegistryConfig FontRegistryConfig::read(const fs::path& file)
{
    FontRegistryConfig config;
    std::error_code error;
    auto status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return config;
    if (error || !fs::is_regular_file(status))
        raise(RegistryError::configUnreadable, file.string() + ": not a readable file");

    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(file.c_str());
    if (!parsed)
        raise(RegistryError::configUnreadable, file.string() + ": " + parsed.description());
    pugi::xml_node root = document.child("fontconfig");
    if (!root)
        raise(RegistryError::configUnreadable, file.string() + ": not a fontconfig configuration");

    if (pugi::xml_node dir = root.child("dir"))
        if (std::string text = dir.text().get(); !text.empty())
            config.sessionFolder = fs::path(text);
    for (pugi::xml_node select : root.children("selectfont"))
        for (pugi::xml_node reject : select.children("rejectfont"))
            for (pugi::xml_node pattern : reject.children("pattern"))
                for (pugi::xml_node element : pattern.children("patelt")) {
                    if (std::string_view(element.attribute("name").value()) != "file")
                        continue;
                    std::string text = element.child("string").text().get();
                    if (!text.empty())
                        config.rejectedFiles.push_back(std::move(text));
                }
    return config;
}

void FontRegistryConfig::write(const fs::path& file) const
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    document.append_child(pugi::node_doctype).set_value("fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"");
    pugi::xml_node root = document.append_child("fontconfig");
    root.append_child(pugi::node_comment)
        .set_value(" Written by Glyphora: its fonts for this session and the fonts it switched off. "
                   "Changes made here are lost when Glyphora writes it again. ");
    if (sessionFolder)
        root.append_child("dir").text().set(sessionFolder->c_str());
    if (!rejectedFiles.empty()) {
        pugi::xml_node reject = root.append_child("selectfont").append_child("rejectfont");
        for (const std::string& path : rejectedFiles) {
            pugi::xml_node element = reject.append_child("pattern").append_child("patelt");
            element.append_attribute("name") = "file";
            element.append_child("string").text().set(path.c_str());
        }
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);

    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        notWritten(file.parent_path(), "cannot make the folder", error.value());
    // Hidden, and not ending in ".conf": fontconfig never reads the half-written file.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        notWritten(file, "cannot make a temporary file", errno);
    bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, text.str()) && ::fsync(fd) == 0;
    int problem = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        problem = errno;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        problem = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        notWritten(file, "cannot write the file", problem);
    }
}

} // namespace glyphora
