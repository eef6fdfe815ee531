/*
 * Registers the non-generic controller base: its play mode with a range check, and its play,
 * pause, resume and abort calls by name. Each call is registered twice, without arguments and with
 * a container id. The casts pick one overload each, since the bare member name would be ambiguous.
 * These members are pure virtual here, so a call through them reaches the override in the family's
 * controller.
 */
#include "play/controller.h"

GW_REFLECT(Orvelle::Tools::Controller<>, "Orvelle.Tools.Controller", platform::Component)
    .Field("playMode", &Orvelle::Tools::Controller<>::playMode)
    .Check("playMode", "a mode from 0 (Random) to 3 (Position)",
           [](const Orvelle::Tools::Controller<>& c) {
               // The enum can hold numbers without a named mode, such as 4, which this rejects.
               const int mode = static_cast<int>(c.playMode);
               return mode >= 0 && mode <= 3;
           })
    .Method("Play",
            static_cast<void (Orvelle::Tools::Controller<>::*)()>(&Orvelle::Tools::Controller<>::Play))
    .Method("Play", static_cast<void (Orvelle::Tools::Controller<>::*)(const std::string&)>(
                        &Orvelle::Tools::Controller<>::Play))
    .Method("Pause",
            static_cast<void (Orvelle::Tools::Controller<>::*)()>(&Orvelle::Tools::Controller<>::Pause))
    .Method("Pause", static_cast<void (Orvelle::Tools::Controller<>::*)(const std::string&)>(
                         &Orvelle::Tools::Controller<>::Pause))
    .Method("Resume",
            static_cast<void (Orvelle::Tools::Controller<>::*)()>(&Orvelle::Tools::Controller<>::Resume))
    .Method("Resume", static_cast<void (Orvelle::Tools::Controller<>::*)(const std::string&)>(
                          &Orvelle::Tools::Controller<>::Resume))
    .Method("Abort",
            static_cast<void (Orvelle::Tools::Controller<>::*)()>(&Orvelle::Tools::Controller<>::Abort))
    .Method("Abort", static_cast<void (Orvelle::Tools::Controller<>::*)(const std::string&)>(
                         &Orvelle::Tools::Controller<>::Abort));
