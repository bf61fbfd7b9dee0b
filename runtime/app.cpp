/*
 * Forwards the application's exit request and device queries to the player's platform, and
 * remembers the last keep-awake setting for keepAwake().
 */
#include "runtime/app.h"

#include "runtime/player.h"

namespace mg {

void Application::exit() { m_player.platform().requestExit(); }
std::string Application::osDescription() const { return m_player.platform().osDescription(); }
std::string Application::deviceLanguage() const { return m_player.platform().deviceLanguage(); }
void Application::setKeepAwake(bool keepAwake) {
    m_keepAwake = keepAwake;
    m_player.platform().setKeepAwake(keepAwake);
}

} // namespace mg
