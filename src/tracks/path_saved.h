#pragma once
// `PathSaved`: a curve stored as a data asset, for the components that show or follow it.
//
// Authored as {"type": "Orvelle.Tools.PathSaved", "fields": {"path": {"path": [nodes...],
// "precision": 10}}}. A path needs at least two nodes and a precision from 1 to
// Curve::kMaxPrecision; a file that breaks either is refused with a line naming the field. The
// sample table is rebuilt from the nodes once the asset is read, so whatever table a file holds,
// the one in memory always matches its nodes.

#include "platform/authoring/data_asset.h"
#include "tracks/curve.h"

namespace Orvelle::Tools {

class PathSaved : public platform::DataAsset {
  public:
    Curve path;

    void OnLoaded() override;
};

}  // namespace Orvelle::Tools
