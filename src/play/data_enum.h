#pragma once
// `DataEnum<T>`: an authored pick of one entry of `item` (a bank, or a scene object for the
// animation records), by the entry's name `trigger` and its position `index`.
//
// The picks over banks (SourceBank, ClipBank, AudioSourceBank, AudioClipBank) work out `index`
// from `trigger` when they are made with an `item`: the position of the first entry whose name
// equals `trigger` exactly, or -1 when none does (FindIndex below). Authored picks carry the
// `index` they were saved with. The animation records use `item` and `trigger` only.
//
// The generic pick lives here, below both the audio banks and the animation records that
// specialise it, so that neither family depends on the other.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace Orvelle::Tools {

template <class T>
struct DataEnum {
    platform::Ref<T> item;  // the bank (or scene object) picked from
    std::string trigger;    // the picked entry's name
    int index = 0;          // the picked entry's position in the bank's array

    DataEnum() = default;
    DataEnum(platform::Ref<T> item, std::string trigger, int index = 0)
        : item(item), trigger(std::move(trigger)), index(index) {}

    // The position of the first entry of `entries` named `trigger` (by `nameOf(entry)`), or -1.
    template <class Entries, class NameOf>
    static int FindIndex(const Entries& entries, std::string_view trigger, NameOf&& nameOf) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (nameOf(entries[i]) == trigger) return static_cast<int>(i);
        }
        return -1;
    }
};

}  // namespace Orvelle::Tools
