// The headless platform: the null platform of the driver and of the game tests, an in-memory world
// whose storage lives in a folder when one is given.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform.h"

namespace mg {

class HeadlessPlatform : public NullPlatform {
  public:
    explicit HeadlessPlatform(std::string dataDir = "");
    std::optional<std::string> storageRead(const std::string& name) override;
    StoredText storageLoad(const std::string& name) override;
    bool storageWrite(const std::string& name, const std::string& text) override;
    std::string storageKeepAside(const std::string& name) override;
    // Links opened: `opened` keeps the last kOpenedKept in order, openedTotal() counts them all.
    void openUrl(const std::string& url) override;
    static constexpr size_t kOpenedKept = 32;
    uint64_t openedTotal() const { return m_openedTotal; }
    // Trace lines written since the last take. Taking forgets them (`traceLines` holds only those
    // not taken yet), so a driver session keeps no trace of its own however long it runs.
    std::vector<std::string> takeTrace();
    const std::string& dataDir() const { return m_dataDir; }

  private:
    std::string m_dataDir;
    uint64_t m_openedTotal = 0;
};

} // namespace mg
