#pragma once

#include <QString>

namespace brevora {

// A window program never waits on the library from its GUI thread. Every SQLite call of SqliteConnection
// asks here first, and a call on the guarded thread ends the program with a message that names it, so a test
// that drives the window fails at the call. The window program guards its GUI thread at start; the CLI guards
// nothing.
class SqliteThreadCheck
{
public:
    // Whether a window program guards its GUI thread: always in a debug build; otherwise when the
    // environment variable BREVORA_CHECK_SQLITE_THREAD is set to anything but "0".
    static bool requested();
    // Guards the calling thread, whatever the build.
    static void guardCurrentThread();
    // No thread is guarded any more.
    static void releaseGuard();

    // Ends the program when called on the guarded thread; call names the SQLite call, detail the statement.
    static void check(const char *call, const QString &detail = {});
};

} // namespace brevora
