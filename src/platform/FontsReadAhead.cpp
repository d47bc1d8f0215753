#include "platform/FontsReadAhead.h"

#include <QFontDatabase>
#include <QStringList>

FontsReadAhead::FontsReadAhead()
    : m_thread([] { QFontDatabase::families(); }) // every function of the font database may be called from any thread
{
}

FontsReadAhead::~FontsReadAhead()
{
    wait();
}

void FontsReadAhead::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
