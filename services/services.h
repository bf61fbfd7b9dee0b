// How a host sets up the services layer before the facade starts: which ad-network behaviour to
// run (hosts have no real network client) and what the rating prompt may reach.
#pragma once
#include <functional>
#include <string>

namespace mg {

struct ServicesConfig {
    // unsupported, empty, ready or test; see AdNetworkClient.
    std::string adMode = "unsupported";
    // Whether the rating prompt can reach the store when it is due.
    bool network = true;
    // This app's package name, for its store page on Android and on the Amazon store.
    std::string appPackage = "com.example.marrowgate";
    // Wall-clock milliseconds, for the rating prompt's remind-later day. Empty: the system clock.
    std::function<double()> wallClockMs;
};

// Takes effect for the services created after the call (the facade's start creates them).
void configureServices(const ServicesConfig& config);
const ServicesConfig& servicesConfig();
bool isValidAdMode(const std::string& mode);
// Ends every services singleton, as the end of the process would: the session's end, so that a
// relaunch inside one process (the headless driver) starts the services afresh.
void endServices();

} // namespace mg
