#pragma once
// How the window's pixels reach an X server. Qt's X11 backing store hands them over in shared memory
// (MIT-SHM) and, before it paints again over pixels it last handed over, waits for the server to
// have read them: a round trip, which wakes the game's thread and Qt's X event thread for every
// tick of the line animation. Sent through the connection's socket instead, a tick's few dots cost
// no round trip; the socket's send buffer is made large enough for them, so that the writing never
// waits for the server either. Other platforms (Wayland, offscreen) are left as they are.

class QGuiApplication;

// Before the QApplication is made: asks Qt's X11 platform to send the pixels through the socket,
// unless QT_XCB_NO_MITSHM is already set (then as it says).
void PreferSocketTransport();
// Once the QApplication is made: takes back the request of PreferSocketTransport from the
// environment (programs the game starts get the environment it was started with), and enlarges the
// X connection's send buffer when the pixels go through it.
void FinishSocketTransport(QGuiApplication& app);
