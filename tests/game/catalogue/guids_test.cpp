/*
 * Checks the generator of random ids and the toolkit's list of named ids. The list answers lookups
 * from caches built on demand over its public entries, so the tests also change those entries
 * directly and look again.
 */
#include "game/catalogue/guids.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "game/catalogue/guid.h"
#include "game/catalogue/random_uuid.h"

namespace {

using Orvelle::Tools::GUID;
using Orvelle::Tools::GUIDs;

TEST(RandomUuid, IsAVersionFourUuidInLowerCaseAndNeverRepeats) {
    // The third group starts with the version digit 4, the fourth with one of the four variant
    // digits.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = Orvelle::Tools::NewRandomUuid();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // The set drops repeats, so a full count means that all 200 ids differ.
    EXPECT_EQ(seen.size(), 200u);
    // A new entry of either copy gets its own fresh id.
    EXPECT_NE(GUID{}.id, GUID{}.id);
    EXPECT_TRUE(std::regex_match(Orvelle::Gloamward::GUID{}.ID(), form));
}

GUIDs TwoStates() {
    GUIDs list;
    list._data = {GUID{"Game", "6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d01"},
                  GUID{"Menu", "6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d02"}};
    // The default is the second entry, so a lookup that simply took the first would fail.
    list._defaultValue = "6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d02";
    return list;
}

TEST(GUIDs, NameFromIdBuildsTheCachesAndAnswersEmptyForAnUnlistedId) {
    GUIDs list = TwoStates();
    EXPECT_EQ(list.NameFromId("6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d02"), "Menu");
    EXPECT_EQ(list.NameFromId("not-listed"), "");
    EXPECT_EQ(list.GetNames(), (std::vector<std::string>{"Game", "Menu"}));
    EXPECT_EQ(list.GetIds().front(), "6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d01");
}

TEST(GUIDs, AnEntryAppendedAfterTheCachesWereBuiltIsFound) {
    GUIDs list = TwoStates();
    ASSERT_EQ(list.NameFromId("6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d01"), "Game");
    // Added behind the caches' back, with no call to refresh them; the next lookup has to notice
    // that the list grew.
    list._data.push_back(GUID{"Cinematic", "6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d03"});
    EXPECT_EQ(list.NameFromId("6b1f0c1e-2f4a-4c57-9d1e-0a6f3b2c1d03"), "Cinematic");
    EXPECT_EQ(list.GetIds().size(), 3u);
    EXPECT_EQ(list.GetNames().back(), "Cinematic");
}

TEST(GUIDs, DefaultValueIsTheEntryNamedByDefaultValueOrNone) {
    GUIDs list = TwoStates();
    ASSERT_NE(list.DefaultValue(), nullptr);
    EXPECT_EQ(list.DefaultValue()->name, "Menu");
    // The default is stored as an id, not as a name, and one that matches no entry gives null.
    list._defaultValue = "gone";
    EXPECT_EQ(list.DefaultValue(), nullptr);
}

TEST(GUIDs, RepeatedIdAnswersTheFirstEntry) {
    GUIDs list;
    list._data = {GUID{"first", "same"}, GUID{"second", "same"}};
    EXPECT_EQ(list.NameFromId("same"), "first");
}

}  // namespace
