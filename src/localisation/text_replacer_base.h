#pragma once
// `TextReplacerBase`: fills a placeholder ("{0}" by default) of the text on its own scene object
// with a value that each kind of replacer supplies (`ReplaceBy`).
//
// Several replacers can serve one text. On its first frame a replacer collects the replacers of
// its own hierarchy (its object's, in component order, then its descendants', depth first) and
// becomes the first one unless another of them already is. The first one keeps the text as
// authored and, after every frame's updates, rebuilds it: its own substitution first, then those
// of the others in the order collected (each asked to UpdateReplace just before). Replacers on
// descendants substitute into the first one's text. A replacer that is not first does nothing
// after its first frame. Which one becomes first depends on the order they reach their first
// frame.
//
// Rebuilding allocates nothing once the text has reached its size. UpdateReplace is game code: one
// that throws is logged (class and object path) and the others still run; one that destroys
// replacers or the text ends nothing but its own part.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace Orvelle::Tools {

class TextReplacerBase : public platform::Component {
  public:
    // Authored settings.
    std::string toReplace = "{0}";  // the placeholder; an empty one is never replaced

    virtual std::string_view ReplaceBy() const = 0;
    virtual void SetReplaceBy(std::string_view value) = 0;
    virtual void InitData() = 0;
    // Brings ReplaceBy up to date; called before every rebuild that uses it.
    virtual void UpdateReplace() = 0;

    bool IsFirst() const { return isFirst; }

    // Every occurrence of `placeholder` in `text` replaced by `value`, written to `out` (which must
    // not be `text`'s storage). An empty placeholder copies the text.
    static void ReplaceAll(std::string_view text, std::string_view placeholder, std::string_view value,
                           std::string& out);

  protected:
    // Subclasses that override these call these versions.
    void OnFirstFrame() override;
    void OnAfterFrame() override;

    platform::Ref<platform::Text> area;  // the text on its own object
    std::string initialText;             // the authored text, kept by the first replacer
    bool isFirst = false;
    std::vector<platform::Ref<TextReplacerBase>> replacers;  // the others, for the first one

  private:
    // Applies `replacer`'s substitution to the text built so far (built_).
    void Apply(const TextReplacerBase& replacer, std::string_view from);

    std::string built_;  // the text being rebuilt
    std::string spare_;  // the other buffer of each step
};

}  // namespace Orvelle::Tools
