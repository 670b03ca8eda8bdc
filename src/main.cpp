#include "app/Application.h"

int main(int argc, char** argv)
{
    return glyphora::runApplication(argc, argv);
}
