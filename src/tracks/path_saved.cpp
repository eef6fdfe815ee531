/*
 * Rebuilds the curve's sample table once the asset is loaded, and registers its field with a check
 * for two nodes.
 */
#include "tracks/path_saved.h"

namespace Orvelle::Tools {

void PathSaved::OnLoaded() { path.ComputePath(); }

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::PathSaved, "Orvelle.Tools.PathSaved", platform::DataAsset)
    .Field("path", &Orvelle::Tools::PathSaved::path)
    .Check("path", "a curve of at least two nodes",
           [](const Orvelle::Tools::PathSaved& saved) { return saved.path.path.size() >= 2; });
