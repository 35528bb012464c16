/*
 * Holds listener pointers it does not own and forwards each event to them in the order they were
 * added.
 */
#include "panel_events.h"

#include <algorithm>

void PanelListeners::Add(PanelListener& listener) {
    // Adding a listener that is already present does nothing, so no listener hears an event twice.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void PanelListeners::Remove(PanelListener& listener) {
    // Removing a listener that is not present does nothing. A listener must be removed before it
    // is destroyed.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

void PanelListeners::Answer(const BlockAnswer& answer) const {
    for (PanelListener* listener : listeners_) {
        listener->Answer(answer);
    }
}

void PanelListeners::LineChanged(LineChange change, PanelTime time, std::string_view detail) const {
    for (PanelListener* listener : listeners_) {
        listener->LineChanged(change, time, detail);
    }
}

void PanelListeners::Command(const CommandEvent& command) const {
    for (PanelListener* listener : listeners_) {
        listener->Command(command);
    }
}

void PanelListeners::Tick(PanelTime now) const {
    for (PanelListener* listener : listeners_) {
        listener->Tick(now);
    }
}
