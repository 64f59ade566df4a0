#pragma once
// The prescriber header file "entete.txt": seven lines of Windows-1252
// text in the program's directory, one field a line, in this order: first
// name, last name, address, postcode, town, ADELI number, telephone.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kilovue {

inline constexpr std::size_t kHeaderLineCount = 7;
inline constexpr char kHeaderFileName[] = "entete.txt";

// The seven texts, Windows-1252 bytes without line ends.
using HeaderLines = std::array<std::string, kHeaderLineCount>;

// The directory of the running executable with a trailing "/"; empty until
// ComputeAppDir() has run. Files are looked up here, never in the current
// directory.
const std::string& AppDir();

// Sets AppDir from the kernel's record of the running executable
// (/proc/self/exe), or to the directory a test chose. Throws kilovue::Error
// when the record cannot be read.
void ComputeAppDir();

// Points AppDir at dir (which should end with "/"), now and at every later
// ComputeAppDir, for tests; an empty dir empties AppDir and lets
// ComputeAppDir read the executable's directory again.
void SetAppDirForTesting(std::string dir);

// Reads the first seven lines of dir + "entete.txt" with the text reading
// rules, each through LineBuffer(); missing lines are empty, lines after the
// seventh are not read. Nothing when the file cannot be opened (whatever the
// reason). Throws kilovue::Error on a read or close error.
std::optional<HeaderLines> LoadHeader(const std::string& dir);

// Writes the seven texts to dir + "entete.txt", each followed by CR LF.
//
// The save is atomic: the content goes to a new file in the same directory,
// which is flushed to disk and then renamed over the old one, keeping the old
// file's permission bits. On any failure the previous file is left exactly as
// it was. A file the user may not write (checked with the effective
// identity), or a directory where no file can be created, gives "Accès au
// fichier refusé". Throws kilovue::Error with IoErrorMessage's text.
void SaveHeader(const std::string& dir, const HeaderLines& lines);

// The write(2) the save uses, replaceable so that tests can make a save fail
// part of the way; an empty function restores write(2). Returns the previous.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
WriteFunction SetHeaderWriteForTesting(WriteFunction write);

}  // namespace kilovue
