#pragma once

#include <string>
#include <vector>

namespace vornic::test
{

/** One distinct call site the real-time guard recorded while a thread was armed, with its return
    addresses resolved to function names (innermost first). Resolving reads symbol tables from the
    modules' files, so it belongs off the audio thread, after the run. */
struct CallSite
{
    std::string entryPoint; // "malloc", "pthread_mutex_lock", "operator new", ...
    bool isHeapCall = false;
    unsigned long count = 0;
    std::vector<std::string> functions; // demangled, "?" where no symbol covers the address
    std::vector<std::string> modules;   // file names of the modules, same order
};

/** Everything recorded since the last clearCallSites(); empty without the guard. */
std::vector<CallSite> recordedCallSites();

/** Calls counted while armed whose site did not fit the guard's table; 0 when the table holds all. */
unsigned long unrecordedCalls();

/** Forgets the recorded sites. Only while no thread is armed. */
void clearCallSites();

/** The demangled name of the function containing a code address, or "?". */
std::string functionContaining (const void* address);

/** "entry point x count <- caller <- its caller ..." on one line, for failure messages. */
std::string describe (const CallSite&);

} // namespace vornic::test
