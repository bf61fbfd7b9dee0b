// marrowgate: the desktop window by default, the headless driver with --headless.
#include <iostream>

#include "hosts/common/session.h"
#include "hosts/headless/driver.h"
#ifdef MG_HAVE_DESKTOP
#include "hosts/desktop/desktop.h"
#include "hosts/desktop/shot.h"
#endif

// Parses the command line once, answers a help request or a bad option itself, and otherwise
// passes the options to the headless driver or the desktop window, whose result becomes the exit
// code.
int main(int argc, char** argv) {
    mg::HostOptions o = mg::parseHostOptions(argc, argv);
    // Help is looked for before the error check because it arrives among the unknown options,
    // which would otherwise end with code 2.
    for (auto& a : o.unknown)
        if (a == "--help" || a == "-h") {
            std::cout << mg::hostUsage();
            return 0;
        }
    if (!o.error.empty() || !o.unknown.empty()) {
        std::cerr << "marrowgate: " << (o.error.empty() ? "unknown option " + o.unknown.front() : o.error)
                  << "\n"
                  << mg::hostUsage();
        return 2;
    }
    if (o.headless) {
#ifdef MG_HAVE_DESKTOP
        return mg::runHeadless(o, std::cin, std::cout, mg::desktop::makeShotWriter());
#else
        return mg::runHeadless(o, std::cin, std::cout);
#endif
    }
#ifdef MG_HAVE_DESKTOP
    return mg::runDesktop(o);
#else
    std::cerr << "marrowgate: this build has no window; run it with --headless\n";
    return 2;
#endif
}
