#pragma once
// The prescriber header file "entete.txt": seven lines of Windows-1252
// text in the program's directory, one field a line, in this order: first
// name, last name, address, postcode, town, ADELI number, telephone.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "base/test_hook.h"

namespace kilovue {

inline constexpr std::size_t kHeaderLineCount = 7;
inline constexpr char kHeaderFileName[] = "entete.txt";

// The seven texts, Windows-1252 bytes without line ends.
using HeaderLines = std::array<std::string, kHeaderLineCount>;

// Reads the first seven lines of dir + "entete.txt" with the text reading
// rules, each into LineBuffer() and then handed to onLine(index, LineBuffer())
// before the next one is read; missing lines are empty, lines after the
// seventh are not read. False, with nothing read, when the file cannot be
// opened (whatever the reason). Throws kilovue::Error on a read or close
// error, after the lines read so far were handed over.
bool ReadHeader(const std::string& dir,
                const std::function<void(std::size_t index, const std::string& line)>& onLine);

// Writes the seven texts to dir + "entete.txt", each followed by CR LF.
//
// The save is atomic: the content goes to a new file in the same directory,
// which is flushed to disk and then renamed over the old one, keeping the old
// file's permission bits. On any failure the previous file is left exactly as
// it was. A file the user may not write (checked with the effective
// identity), or a directory where no file can be created, gives "Accès au
// fichier refusé". Throws kilovue::Error with IoErrorMessage's text.
void SaveHeader(const std::string& dir, const HeaderLines& lines);

// The write(2) the save uses, so that tests can make a save fail part of the
// way.
TestHook<ssize_t(int fd, const void* data, std::size_t size)>& HeaderWriteHook();

}  // namespace kilovue
