// The headless platform: the null platform of the driver and of the game tests, an in-memory world
// whose storage lives in a folder when one is given.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform.h"

namespace mg {

class HeadlessPlatform : public NullPlatform {
  public:
    explicit HeadlessPlatform(std::string dataDir = "");
    std::optional<std::string> storageRead(const std::string& name) override;
    bool storageWrite(const std::string& name, const std::string& text) override;
    std::string storageKeepAside(const std::string& name) override;
    void debugOutput(const std::string& line) override;
    // Trace lines written since the last take.
    std::vector<std::string> takeTrace();
    const std::string& dataDir() const { return m_dataDir; }

  private:
    std::string m_dataDir;
    std::vector<std::string> m_pending;
};

} // namespace mg
