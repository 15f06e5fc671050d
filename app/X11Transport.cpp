#include "app/X11Transport.h"

#include <QGuiApplication>

#include <dlfcn.h>
#include <sys/socket.h>

namespace {

constexpr const char* NoSharedMemory = "QT_XCB_NO_MITSHM";
bool g_requested = false; // PreferSocketTransport set the variable

// What a tick of the largest board sends (its line's dots, about 100 kB) with room to spare; the
// socket counts as writable only while less than a quarter of its buffer is in flight. The system
// caps it (net.core.wmem_max).
constexpr int SendBufferBytes = 1 << 20;

} // namespace

void PreferSocketTransport() {
    if (qEnvironmentVariableIsSet(NoSharedMemory))
        return;
    qputenv(NoSharedMemory, "1");
    g_requested = true;
}

void FinishSocketTransport(QGuiApplication& app) {
    if (g_requested)
        qunsetenv(NoSharedMemory);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    // libxcb is loaded already, by Qt's X11 platform; the game does not link it for one call.
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (xcb == nullptr)
        return;
    using FileDescriptorOf = int (*)(void*);
    if (auto descriptorOf = reinterpret_cast<FileDescriptorOf>(dlsym(xcb, "xcb_get_file_descriptor"))) {
        const int socket = descriptorOf(x11->connection());
        // A failure leaves the buffer as it was: the writing then waits now and then, nothing worse.
        if (socket >= 0)
            setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof SendBufferBytes);
    }
    dlclose(xcb);
}
