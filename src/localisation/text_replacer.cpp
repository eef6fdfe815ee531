/*
 * Registers the fixed replacement string on top of the base replacer's members.
 */
#include "localisation/text_replacer.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Tools::TextReplacer, "Orvelle.Tools.TextReplacer", Orvelle::Tools::TextReplacerBase)
    .Field("replaceBy", &Orvelle::Tools::TextReplacer::replaceBy);
