/*
 * Passes pointer events from the gate's panel and answer buttons to the gate that Watch has set.
 * Presses and lifts go on from both kinds of object, clicks only from the panel.
 */
#include "gate/gate_press_watch.h"

#include "gate/parental_check_manager.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

// A second call just replaces both settings, which lets the gate reuse a watch already on an
// object.
void GatePressWatch::Watch(ParentalCheckManager& gate, bool panel) {
    gate_ = &gate;
    panel_ = panel;
}

void GatePressWatch::OnPointerDown(const platform::PointerEvent& event) {
    if (ParentalCheckManager* gate = gate_.Get()) gate->PressBegan(event.pointerId);
}

void GatePressWatch::OnPointerUp(const platform::PointerEvent& event) {
    if (ParentalCheckManager* gate = gate_.Get()) gate->PressEnded(event.pointerId);
}

void GatePressWatch::OnPointerClick(const platform::PointerEvent&) {
    // An answer button's click reaches the gate through the button itself.
    if (ParentalCheckManager* gate = gate_.Get(); gate != nullptr && panel_) gate->PanelTapped();
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::GatePressWatch, "Orvelle.Tools.GatePressWatch", platform::Component);
