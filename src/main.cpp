#include "app/qt/Application.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

int main(int argc, char** argv)
{
    // The preferences and the logger come first: everything after them logs.
    glyphora::Support::logger().info({"Glyphora starting"});
    glyphora::Support::increaseFileDescriptorLimit();
    return glyphora::runApplication(argc, argv);
}
