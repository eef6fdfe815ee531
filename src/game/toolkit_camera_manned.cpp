/*
 * Registers the toolkit camera rig and its tuple type with reflection; shared macros supply the
 * fields of both.
 */
#include "game/toolkit_camera_manned.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Tarnstep::CameraManned::Tuple, "Orvelle.Tarnstep.CameraManned.Tuple")
    .GW_CAMERA_RIG_TUPLE_FIELDS(Orvelle::Tarnstep::CameraManned::Tuple);

GW_REFLECT(Orvelle::Tarnstep::CameraManned, "Orvelle.Tarnstep.CameraManned", Orvelle::Tools::StateAble)
    .GW_CAMERA_RIG_FIELDS(Orvelle::Tarnstep::CameraManned);
