#pragma once
// `EnumMask`: a set of an enumeration's members stored as one integer, addressed by bit position:
// bit i set means member i is in the set. Positions run from 0 to 30 (kMaxPosition); others are
// refused with std::out_of_range.
//
// Members are named by position, not by value: `ToString` takes the enumeration's member names in
// ascending order of value, as a span (or a braced list), and position i names the i-th of them.
//
//   enum class Side { Left = 0, Right = 4, Top = 9 };
//   constexpr std::array<std::string_view, 3> kSideNames{"Left", "Right", "Top"};
//   mask.ToString(kSideNames);  // "Left, Top" for flag 5

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools::Property {

class EnumMask {
  public:
    static constexpr int kMaxPosition = 30;

    constexpr EnumMask() = default;
    constexpr explicit EnumMask(int flag_) : flag(flag_) {}

    // The stored integer.
    constexpr int raw() const { return flag; }

    bool IsSet(int mask) const { return (flag & Bit(mask)) != 0; }
    void Set(int mask) { flag |= Bit(mask); }
    void USet(int mask) { flag &= ~Bit(mask); }
    void Inverse(int mask) { flag ^= Bit(mask); }

    // The names whose position has its bit set, joined by ", "; "( ... )" when none is. Positions
    // beyond the names given (or beyond kMaxPosition) are not shown.
    std::string ToString(std::span<const std::string_view> names) const;
    std::string ToString(std::initializer_list<std::string_view> names) const {
        return ToString(std::span<const std::string_view>(names.begin(), names.size()));
    }

    friend constexpr int operator&(EnumMask a, EnumMask b) { return a.flag & b.flag; }
    friend constexpr int operator|(EnumMask a, EnumMask b) { return a.flag | b.flag; }
    friend constexpr bool operator==(EnumMask a, EnumMask b) { return a.flag == b.flag; }
    friend constexpr bool operator==(EnumMask a, int b) { return a.flag == b; }
    // (`!=` and the int-first forms follow from these.)

  private:
    GW_REFLECT_ACCESS;
    // The bit of position `mask`; throws std::out_of_range outside 0..kMaxPosition.
    static int Bit(int mask);

    int flag = 0;
};

}  // namespace Orvelle::Tools::Property
