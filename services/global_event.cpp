/*
 * Copies a GlobalEvent through its constructor, so the dispatch phase isn't carried over, and
 * prints one as text with its phase but without its data.
 */
#include "services/global_event.h"

namespace mg {

std::unique_ptr<GlobalEvent> GlobalEvent::clone() const {
    return std::make_unique<GlobalEvent>(type(), data, bubbles(), cancelable());
}

std::string GlobalEvent::toString() const {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return "[GlobalEvent type=\"" + type() + "\" bubbles=" + flag(bubbles()) +
           " cancelable=" + flag(cancelable()) + " eventPhase=" + std::to_string(eventPhase()) + "]";
}

} // namespace mg
