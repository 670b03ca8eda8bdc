#include "foundation/Localization.h"

#include <cctype>
#include <map>
#include <mutex>

namespace glyphora {

namespace {
std::mutex catalogueMutex;
std::map<std::string, std::string, std::less<>>& catalogue()
{
    static std::map<std::string, std::string, std::less<>> texts;
    return texts;
}
} // namespace

std::string tr(std::string_view key, std::string_view englishDefault, std::string_view)
{
    std::lock_guard lock(catalogueMutex);
    const auto& texts = catalogue();
    if (auto it = texts.find(key); it != texts.end())
        return it->second;
    return std::string(englishDefault);
}

void installTranslations(std::vector<std::pair<std::string, std::string>> translations)
{
    std::lock_guard lock(catalogueMutex);
    auto& texts = catalogue();
    for (auto& [key, text] : translations)
        texts[std::move(key)] = std::move(text);
}

std::string formatLocalized(std::string_view format, const std::vector<std::string>& arguments)
{
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Positional form: %1$@
        size_t position = 0;
        size_t k = j;
        while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k])))
            position = position * 10 + static_cast<size_t>(format[k++] - '0');
        bool positional = k > j && k < format.size() && format[k] == '$';
        if (positional)
            j = k + 1;
        bool zeroPad = j < format.size() && format[j] == '0';
        size_t width = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            width = width * 10 + static_cast<size_t>(format[j++] - '0');
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'q'))
            ++j;
        if (j >= format.size() || (format[j] != '@' && format[j] != 'd' && format[j] != 'u' && format[j] != 'i')) {
            out += c;
            continue;
        }
        size_t index = positional && position > 0 ? position - 1 : next++;
        std::string argument = index < arguments.size() ? arguments[index] : std::string();
        if (argument.size() < width) {
            std::string pad(width - argument.size(), zeroPad ? '0' : ' ');
            if (zeroPad && !argument.empty() && argument[0] == '-')
                argument = "-" + pad + argument.substr(1);
            else
                argument = pad + argument;
        }
        out += argument;
        i = j;
    }
    return out;
}

} // namespace glyphora
