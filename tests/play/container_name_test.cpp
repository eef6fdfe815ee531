/*
 * Checks that a container's name is looked up on each call through a replaceable resolver, and is
 * empty when none is installed or the id is unknown.
 */
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace play_test {
namespace {

std::string Catalogue(std::string_view id) { return id == "a1" ? "Door" : ""; }

TEST(ContainerName, NamesResolveThroughTheInstalledCatalogueAndAreEmptyWithout) {
    TrackContainer container("a1", "door");
    EXPECT_EQ(container.Id(), "a1");
    EXPECT_EQ(container.Name(), "");
    const auto previous = Orvelle::Tools::ContainerName::SetNameResolver(&Catalogue);
    EXPECT_EQ(container.Name(), "Door");
    EXPECT_EQ(TrackContainer("b2", "bell").Name(), "") << "an id the catalogue does not list";
    // The resolver is shared by the whole process, so the previous one is put back for later
    // tests.
    Orvelle::Tools::ContainerName::SetNameResolver(previous);
}

}  // namespace
}  // namespace play_test
