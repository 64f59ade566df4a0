#pragma once
// Reading the program's 8-bit text files ("entete.txt", "courrier.txt"); the
// French messages of system errors (IoErrorMessage, ThrowIoError) come with it.
//
// Reading rules: a line ends at a line feed, with or without a carriage
// return before it; a carriage return not followed by a line feed is dropped;
// the last line needs no line end; reading past the last line gives an empty
// text; a line of any length is read whole. Bytes are passed unchanged.

#include <cstddef>
#include <string>

#include "base/io_error.h"
#include "base/unique_fd.h"

namespace kilovue {

// How much of one file a reader takes at most: a file still not at its end
// after 256 MiB (one that grows without end, a file system that makes up
// its content) is read no further and gives the I/O error of a file too
// large ("Erreur E/S 223").
inline constexpr std::size_t kReadLimit = std::size_t{256} << 20;

// One text file open for reading, line by line. Not copyable; closes the file
// silently when destroyed without Close().
class TextReader {
public:
    // With stopAtCtrlZ, a byte 26 where a line would begin ends the file:
    // it and everything after it are never read. Reading more than limit
    // bytes of the file throws the error of a file too large.
    explicit TextReader(bool stopAtCtrlZ = false, std::size_t limit = kReadLimit);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens path for reading. False when it cannot be opened for whatever
    // reason (missing, no permission ...) or is no regular file (a
    // directory, a named pipe, a device): nothing is thrown and nothing
    // waits for a writer.
    bool Open(const std::string& path);

    // Reads the next line into line (replacing its content); an empty text
    // past the end. Throws kilovue::Error on a read error.
    void ReadLine(std::string& line);

    // True when no line is left: the end of the file, or a byte 26 next
    // when stopAtCtrlZ. Throws kilovue::Error on a read error.
    bool Eof();

    // Closes the file; throws kilovue::Error when the system reports an
    // error. The reader may be opened again afterwards.
    void Close();

private:
    // Makes at least one unread byte available; false at the end.
    bool Fill();

    bool stopAtCtrlZ_;
    std::size_t limit_;
    std::size_t taken_ = 0;  // bytes read from the file so far
    UniqueFd fd_;
    bool ended_ = false;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

}  // namespace kilovue
