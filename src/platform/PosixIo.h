#pragma once

#include <QtGlobal>

#include <sys/types.h>

// Reads and writes on an open file that go on where a signal cut a call short (EINTR).
namespace posixio {

// One read of at most size bytes: what it gave, 0 at the end of the file, -1 with errno set.
ssize_t readOnce(int fd, char* buffer, size_t size);

// Reads the rest of the file into buffer a piece at a time, handing each to piece(data, size)
// until piece returns false or the file ends: false with errno set when a read failed.
template <typename Piece>
bool forEachPiece(int fd, char* buffer, size_t size, Piece piece)
{
    for (;;) {
        const ssize_t n = readOnce(fd, buffer, size);
        if (n < 0)
            return false;
        if (n == 0 || !piece(static_cast<const char*>(buffer), qsizetype(n)))
            return true;
    }
}

// size bytes, fewer only at the end of the file; -1 with errno set on failure.
ssize_t readFull(int fd, char* buffer, size_t size);

// Writes every byte, going on after a short write; false with errno as the failed call set it
// (ENOSPC where a write took nothing and gave no reason).
bool writeAll(int fd, const char* data, qsizetype size);

} // namespace posixio
