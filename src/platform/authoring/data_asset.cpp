/*
 * Defines the virtual destructor of DataAsset out of line, in one place.
 */
#include "platform/authoring/data_asset.h"

namespace platform {

DataAsset::~DataAsset() = default;

}  // namespace platform
