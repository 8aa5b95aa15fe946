/*
 * Swaps the process-wide HOME and puts the old value back afterwards, removing the variable if it
 * was unset before.
 */
#include "support/TemporaryHome.h"

#include <cstdlib>

TemporaryHome::TemporaryHome()
{
    if (const char* current = std::getenv ("HOME"))
        previousHome = current;

    ::setenv ("HOME", home.getFolder().getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    if (previousHome.has_value())
        ::setenv ("HOME", previousHome->c_str(), 1);
    else
        ::unsetenv ("HOME");
}
