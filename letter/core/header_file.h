#pragma once
// The prescriber header file "entete.txt": seven lines of Windows-1252
// text in the program's directory, one field a line, in this order: first
// name, last name, address, postcode, town, ADELI number, telephone.

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "base/test_hook.h"

namespace kilovue {

inline constexpr std::size_t kHeaderLineCount = 7;
inline constexpr char kHeaderFileName[] = "entete.txt";
// How long a save waits for another one holding the file.
inline constexpr std::chrono::milliseconds kHeaderLockWait{2000};

// The seven texts, Windows-1252 bytes without line ends.
using HeaderLines = std::array<std::string, kHeaderLineCount>;

// Reads the first seven lines of dir + "entete.txt" with the text reading
// rules, each into LineBuffer() and then handed to onLine(index, LineBuffer())
// before the next one is read; missing lines are empty, lines after the
// seventh are not read. False, with nothing read, when the file cannot be
// opened (whatever the reason, a pipe, a device or a directory included).
// Throws kilovue::Error on a read or close error, after the lines read so
// far were handed over, and when dir is not a known program directory
// (see RequireProgramDir).
bool ReadHeader(const std::string& dir,
                const std::function<void(std::size_t index, const std::string& line)>& onLine);

// Writes the seven texts to dir + "entete.txt", each followed by CR LF,
// with the effect of opening the file for writing, emptied or created:
// whatever the user may write is saved, and the file keeps its identity
// (owner, group, permission bits, hard links; a symbolic link stays a link
// and its target, created when missing, gets the content).
//
// Where that identity survives it (a writable directory, one link, an owner
// and a group the new file can be given), the save is atomic: the content
// goes to an unnamed file in the target's directory (or, on a file system
// without those, a hidden ".entete.txt.<pid>.<n>"), flushed to disk and
// renamed over the old one; on any failure the old file is left as it was.
// Elsewhere the file is rewritten in place: its new size is reserved on
// the disk first (or the free space checked), so a full disk is found
// before a byte changes; a write error puts the old bytes back; only a
// crash in the middle of the write can leave it partial. Temporary files
// left by a save of this program that was killed are removed by the next.
//
// One save at a time, across processes: from before it looks at the file
// until its end, a save holds an exclusive lock on "entete.txt" (an open
// file description lock, which conflicts with other programs' fcntl and
// lockf locks), and on the new file as well from before it replaces the
// old one. A save that finds the file locked tries again for
// kHeaderLockWait, then fails with "Erreur E/S 32" having changed nothing.
// Where no file exists yet, the new one is put in place only if the name
// is still free; otherwise the save goes on over the file found there.
// Reading takes no lock and never waits. On a file system without locks,
// saves go on unlocked.
//
// A file the user may not write, a directory where no file can be created,
// or a "entete.txt" that is no regular file (a pipe, a device, a directory)
// gives "Accès au fichier refusé". Throws kilovue::Error with
// IoErrorMessage's text. A failure after the new content took its place is
// not reported.
void SaveHeader(const std::string& dir, const HeaderLines& lines);

// The points a save goes through, for tests that stop it there.
enum class SaveStep {
    kTempCreated,     // the new file exists, empty, not yet in the directory
    kTempWritten,     // its content written and flushed
    kTempLinked,      // under its hidden name in the directory
    kReplaced,        // renamed over "entete.txt", the directory not flushed
    kReserved,        // in place: the new size reserved, nothing changed
    kWrittenInPlace,  // in place: the content written, not yet truncated
};

// The system calls of a save, so that tests can make one fail or stop it.
TestHook<ssize_t(int fd, const void* data, std::size_t size)>& HeaderWriteHook();
TestHook<int(int fd)>& HeaderFsyncHook();
// Reserves size bytes for fd without changing its length; 0 or an errno.
TestHook<int(int fd, off_t size)>& HeaderReserveHook();
// Opens an unnamed file in dir (O_TMPFILE); a descriptor, or -1 and errno.
TestHook<int(const std::string& dir)>& HeaderUnnamedFileHook();
TestHook<void(SaveStep step)>& HeaderSaveStepHook();

}  // namespace kilovue
