// The main of every engine test program: its own sandbox, then the tests.
// In a file of its own so that the widget tests' main can replace it.

#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    glyphora::testing::setUpSandbox();
    glyphora::testing::runAllTestsInSandbox(argc, argv);
}
