#pragma once

#include <cstdlib>

namespace ordo::test
{

/** Sets a variable of this process's environment, where both the C library and the toolkit see it. */
inline void setEnvironment (const char* name, const char* value)
{
#ifdef _WIN32
    ::_putenv_s (name, value);
#else
    ::setenv (name, value, 1);
#endif
}

/** Removes a variable from this process's environment. */
inline void unsetEnvironment (const char* name)
{
#ifdef _WIN32
    ::_putenv_s (name, ""); // an empty value removes it there
#else
    ::unsetenv (name);
#endif
}

} // namespace ordo::test
