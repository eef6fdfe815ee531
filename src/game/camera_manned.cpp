/*
 * Registers the camera rig and its framing record for authoring, with both field lists taken from
 * macros in the shared rig header.
 */
#include "game/camera_manned.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Gloamward::CameraManned::Tuple, "Orvelle.Gloamward.CameraManned.Tuple")
    .GW_CAMERA_RIG_TUPLE_FIELDS(Orvelle::Gloamward::CameraManned::Tuple);

GW_REFLECT(Orvelle::Gloamward::CameraManned, "Orvelle.Gloamward.CameraManned", Orvelle::Gloamward::StateAble)
    .GW_CAMERA_RIG_FIELDS(Orvelle::Gloamward::CameraManned);
