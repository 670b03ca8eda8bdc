#include "platform/facilities/desktop/SystemFacts.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

using namespace glyphora;
namespace fs = std::filesystem;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;

namespace {

TEST(SystemFacts, TheOsVersionAlwaysHasThreeNumbers)
{
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no file
        std::string version;
    };
    const Case cases[] = {
        {"13.0 gains its patch number", "NAME=\"Some Linux\"\nVERSION_ID=\"13.0\"\n", "13.0.0"},
        {"a major version alone", "ID=debian\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", "12.0.0"},
        {"leading zeros are numbers", "VERSION_ID=22.04\n", "22.4.0"},
        {"single quotes and three parts", "VERSION_ID='3.18.4'\n", "3.18.4"},
        {"a fourth part is left out", "VERSION_ID=1.2.3.4\n", "1.2.3"},
        {"a suffix ends the version", "VERSION_ID=\"15.5~beta1\"\n", "15.5.0"},
        {"blanks and a missing newline", "  VERSION_ID=\"40\"  ", "40.0.0"},
        {"a rolling release has no numbers", "NAME=Rolling\nBUILD_ID=rolling\n", "0.0.0"},
        {"a version that is no number", "VERSION_ID=\"testing\"\n", "0.0.0"},
        {"a number too large for a part", "VERSION_ID=99999999999.1\n", "0.0.0"},
        {"not VERSION_ID itself", "X_VERSION_ID=9\nVERSION_ID=7\n", "7.0.0"},
        {"no file", std::nullopt, "0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = makeTempDir("os") / "os-release";
        if (c.file)
            writeFile(file, *c.file);
        EXPECT_EQ(desktop::osVersion(file), c.version);
    }
    EXPECT_TRUE(std::regex_match(desktop::osVersion(), std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST(SystemFacts, TheModelComesFromTheDmiTable)
{
    struct Case {
        const char* name;
        std::optional<std::string> vendor, product;
        std::optional<std::string> model;
    };
    const Case cases[] = {
        {"maker and product", "LENOVO\n", "20XW0026GE\n", "LENOVO 20XW0026GE"},
        {"the product alone", std::nullopt, "Standard PC (Q35 + ICH9, 2009)\n", "Standard PC (Q35 + ICH9, 2009)"},
        {"the maker alone", "QEMU\n", "  \n", "QEMU"},
        {"no DMI", std::nullopt, std::nullopt, std::nullopt},
        {"a long value is cut", std::nullopt, std::string(1000, 'x'), std::string(256, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = makeTempDir("dmi");
        if (c.vendor)
            writeFile(folder / "sys_vendor", *c.vendor);
        if (c.product)
            writeFile(folder / "product_name", *c.product);
        EXPECT_EQ(desktop::machineModel(folder), c.model);
    }
}

} // namespace
