#pragma once

#include <functional>

#include "uia_declarations.h"

// The seams of uia_core.h that tests use and the program never calls. A test cannot listen as a
// client does under every system (Wine's UI Automation answers that nobody listens), so it plays
// the client in two steps of its own: one says that a client listens, the other sees what is
// raised. Seeing alone changes no answer. UI thread only.
namespace ui::win32::uia::for_tests {

// While true, ClientsAreListening says true, as the system says it while a client listens.
void SetClientListening(bool listening);

// Sees each event and property change as it is raised (the id, and the new value of a property,
// else null). An empty function stops observing.
using TRaiseObserver =
    std::function<void(IRawElementProviderSimple* element, int id, const VARIANT* new_value)>;
void ObserveRaises(TRaiseObserver observer);

}  // namespace ui::win32::uia::for_tests
