// A --lang the translation table has no texts for: the game shows the fallback's texts and says
// so once, when the first words show (the parents' lock tapped opens the gate).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_gloamward.h"

namespace gloamward::app {
namespace {

// Goes on one character after each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(LanguageFallback, IsSaidOnceOnStandardErrorAndAListedLanguageIsNot) {
    // Only a prefix: the script and the data folder of each language add their own ending to it.
    const std::string folder = testing::TempDir() + "gloamward_lang_" + std::to_string(getpid());
    const std::string script = folder + "_taps.txt";
    {
        // The inner block closes the file, so the script is on disk before the first run reads it.
        std::ofstream out(script);
        // The second opening, at frame 120, is what puts "once" to the test, since it shows the
        // words again. The last event is at frame 122, within the 150 frames of the run.
        out << "# the parents' lock, top right, twice: the gate opens, closes and opens again\n"
               "60 0 down 1203 79\n62 0 up 1203 79\n90 key down escape\n91 key up escape\n"
               "120 0 down 1203 79\n122 0 up 1203 79\n";
    }
    const std::string said = "language 'Russian' has no texts; using 'English'";
    for (const char* lang : {"ru", "fr"}) {
        const ProcessOutput run = RunGloamward({"--headless", "--frames", "150", "--lang", lang,
                                                "--input-script", script, "--data-dir", folder + "_" + lang});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Counts the part of the message that names no language, so a wrong notice for "fr" is
        // caught whatever language it names. The full wording is checked for "ru" alone.
        EXPECT_EQ(Count(run.err, "has no texts"), std::string(lang) == "ru" ? 1u : 0u) << lang << ":\n"
                                                                                       << run.err;
        if (std::string(lang) == "ru") {
            EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        }
    }
    std::filesystem::remove(script);
    std::filesystem::remove_all(folder + "_ru");
    std::filesystem::remove_all(folder + "_fr");
}

}  // namespace
}  // namespace gloamward::app
