#include "XInput.h"

#include <QString>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

namespace {

// The keysym of a character: Latin-1 as it is, anything else in the Unicode range of keysyms.
KeySym keysymOf(QChar c)
{
    return c.unicode() < 0x100 ? KeySym(c.unicode()) : KeySym(0x01000000 | c.unicode());
}

int reportError(Display*, XErrorEvent* e)
{
    std::fprintf(stderr, "window bench: X error %d on request %d.%d\n", e->error_code, e->request_code, e->minor_code);
    return 0;
}

} // namespace

XInput::XInput()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    XSetErrorHandler(reportError);
    int event, error, major, minor;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XInput::~XInput()
{
    if (!m_display)
        return;
    // On a display of the user's own, the keymap is left as it was found.
    for (const unsigned char code : std::as_const(m_bound)) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(m_display, code, 2, none, 1);
    }
    XCloseDisplay(m_display);
}

unsigned char XInput::codeOf(KeySym sym)
{
    if (const auto it = m_codes.constFind(sym); it != m_codes.cend())
        return it.value();
    const unsigned char code = XKeysymToKeycode(m_display, sym);
    m_codes.insert(sym, code);
    return code;
}

void XInput::bindCharacters(const QString& characters)
{
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(m_display, &first, &last);
    KeySym* map = XGetKeyboardMapping(m_display, KeyCode(first), last - first + 1, &perCode);
    int spare = last;
    for (const QChar c : characters) {
        const KeySym sym = keysymOf(c);
        if (m_codes.contains(sym) || XKeysymToKeycode(m_display, sym) != 0)
            continue;
        // A key code with no symbol at all, from the top down.
        while (spare >= first) {
            bool empty = true;
            for (int k = 0; k < perCode; ++k)
                empty = empty && map[(spare - first) * perCode + k] == NoSymbol;
            if (empty)
                break;
            --spare;
        }
        if (spare < first) {
            std::fprintf(stderr, "window bench: no spare key code for %s\n", qPrintable(QString(c)));
            break;
        }
        KeySym symbols[2] = {sym, sym};
        XChangeKeyboardMapping(m_display, spare, 2, symbols, 1);
        m_codes.insert(sym, static_cast<unsigned char>(spare));
        m_bound << static_cast<unsigned char>(spare);
        --spare;
    }
    XFree(map);
    XSync(m_display, False);
}

void XInput::key(KeySym sym, bool control)
{
    const unsigned char code = codeOf(sym);
    const unsigned char ctrl = control ? codeOf(XK_Control_L) : 0;
    if (ctrl)
        XTestFakeKeyEvent(m_display, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(m_display, ctrl, False, CurrentTime);
    XFlush(m_display);
}

void XInput::character(QChar c)
{
    key(keysymOf(c));
}

void XInput::moveTo(QPoint global)
{
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XFlush(m_display);
}

void XInput::click()
{
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
}

void XInput::focus(unsigned long window)
{
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}
