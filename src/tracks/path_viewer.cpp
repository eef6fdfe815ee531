/*
 * Passes a rebuild request on to the saved path, and registers the viewer's fields along with
 * ComputePath as a reflected method.
 */
#include "tracks/path_viewer.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tarnstep {

void PathViewer::ComputePath() {
    // The table belongs to the asset, so whatever else refers to it gets the new samples too.
    if (Tools::PathSaved* saved = path.Get()) saved->path.ComputePath();
}

}  // namespace Orvelle::Tarnstep

using Orvelle::Tarnstep::PathViewer;

GW_REFLECT(PathViewer, "Orvelle.Tarnstep.PathViewer", platform::Component)
    .Field("path", &PathViewer::path)
    .Field("alwaysVisible", &PathViewer::alwaysVisible)
    .Field("showPath", &PathViewer::showPath)
    .Field("pathColor", &PathViewer::pathColor)
    .Field("showPreComputedPath", &PathViewer::showPreComputedPath)
    .Field("computedPathColor", &PathViewer::computedPathColor)
    .Method("ComputePath", &PathViewer::ComputePath);
