#pragma once

#include <QHash>
#include <QList>
#include <QPoint>

using KeySym = unsigned long; // as X11/X.h has it, without its macros in every file that uses this

struct _XDisplay;

// The bench's input, sent as a user's is: through the X server with XTest, on a connection of the
// bench's own, to whichever window has the X input focus or lies under the pointer.
class XInput {
public:
    XInput(); // opens the display named by DISPLAY
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // A press and a release; with control held around them when asked.
    void key(KeySym sym, bool control = false);
    // A character with no key of its own in the keymap gets a spare key code bound to it first
    // (bind every such character before timing: the program reads the new keymap when it changes).
    void bindCharacters(const QString& characters);
    void character(QChar c);
    void moveTo(QPoint global);
    void click(); // the left button pressed and released where the pointer is
    void focus(unsigned long window);

private:
    unsigned char codeOf(KeySym sym);
    _XDisplay* m_display = nullptr;
    QHash<KeySym, unsigned char> m_codes;
    QList<unsigned char> m_bound; // spare key codes given a character, emptied again at the end
};
