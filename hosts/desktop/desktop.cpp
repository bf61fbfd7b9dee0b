/*
 * Opens the desktop host with the given options and runs it, returning 1 when opening fails.
 */
#include "hosts/desktop/desktop.h"

#include <iostream>

#include "hosts/desktop/desktop_host.h"

namespace mg {

int runDesktop(const HostOptions& options) {
    desktop::DesktopHost host(options);
    if (!host.open()) {
        std::cerr << "marrowgate: " << host.error() << "\n";
        return 1;
    }
    return host.run();
}

} // namespace mg
