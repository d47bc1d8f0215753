#pragma once

#include <thread>

// Reads the system's fonts, a few milliseconds of the start, on a thread of its own while the
// program goes on with what needs no font yet (its lock, its settings, its window's widgets).
// Whatever needs the fonts meanwhile waits for them; the read is over once wait() returns, and
// at the latest when the object goes.
class FontsReadAhead {
public:
    FontsReadAhead();
    ~FontsReadAhead();
    FontsReadAhead(const FontsReadAhead&) = delete;
    FontsReadAhead& operator=(const FontsReadAhead&) = delete;

    void wait();

private:
    std::thread m_thread;
};
