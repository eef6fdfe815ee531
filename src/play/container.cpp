/*
 * Registers the non-generic container base with its authored id field.
 */
#include "play/container.h"

GW_REFLECT(Orvelle::Tools::Container<>, "Orvelle.Tools.Container")
    .Field("name", &Orvelle::Tools::Container<>::name);
