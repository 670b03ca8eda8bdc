#pragma once
// Lists the files of every font the system makes available, disabled ones
// included, through the font registrar (fontconfig's font list): a file
// holding several faces is listed once per face, in the registrar's order.

#include <filesystem>
#include <memory>
#include <vector>

namespace glyphora {

class Registering;

class SystemScanner {
public:
    explicit SystemScanner(std::shared_ptr<Registering> registrar) : registrar_(std::move(registrar)) {}
    virtual ~SystemScanner() = default;

    // Never throws: a registrar that cannot list gives an empty list (it logs why).
    virtual std::vector<std::filesystem::path> scan();

private:
    std::shared_ptr<Registering> registrar_;
};

} // namespace glyphora
