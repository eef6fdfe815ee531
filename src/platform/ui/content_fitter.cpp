/*
 * Registers ContentFitter's two fit fields with the authoring layer, each with a check on its
 * value.
 */
#include "platform/ui/content_fitter.h"

#include "platform/authoring/reflect.h"

namespace {

// An enum with a uint8_t base can hold a number without a name, such as 7, so the value is
// compared with both names.
bool IsFit(platform::ContentFitter::Fit fit) {
    return fit == platform::ContentFitter::Fit::Unconstrained ||
           fit == platform::ContentFitter::Fit::PreferredSize;
}

}  // namespace

GW_REFLECT(platform::ContentFitter, "ContentFitter", platform::Component)
    .Field("horizontalFit", &platform::ContentFitter::horizontalFit)
    .Check("horizontalFit", "Unconstrained (0) or PreferredSize (1)",
           [](const platform::ContentFitter& f) { return IsFit(f.horizontalFit); })
    .Field("verticalFit", &platform::ContentFitter::verticalFit)
    .Check("verticalFit", "Unconstrained (0) or PreferredSize (1)",
           [](const platform::ContentFitter& f) { return IsFit(f.verticalFit); });
