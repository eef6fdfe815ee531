/*
 * Files boxes by the square x/y cells they touch, copying each entry into every such cell, so a
 * point needs only its own cell and the large list. Cells sit in a vector, and a hash table holds
 * their indices. Neither shrinks here: emptied cells stay, which keeps the indices and probe
 * chains valid.
 */
#include "platform/physics/point_grid.h"

#include <algorithm>

namespace platform {
namespace {

// World units per cell side: a few cells per collider of the sizes levels use.
constexpr float kCellSize = 2.0f;
// Boxes covering more cells than this go to the large list.
constexpr int64_t kMostCellsPerBox = 64;
// Cell numbers stay well inside int32_t.
constexpr float kFarthestCell = 1e9f;

}  // namespace

PointGrid::PointGrid() {
    cells_.reserve(256);
    // The length must be a power of two, since `size - 1` serves as the mask. With 512 slots, the
    // 257th cell triggers the first doubling.
    table_.assign(512, -1);
    large_.reserve(16);
}

// Floor keeps cells even across zero: x = -0.5 falls in cell -1, x = 0.5 in cell 0. The range test
// must come before the casts, which are undefined for values int32_t cannot hold.
bool PointGrid::CellOf(Vector2 p, int32_t& x, int32_t& y) {
    const float fx = std::floor(p.x / kCellSize);
    const float fy = std::floor(p.y / kCellSize);
    if (!(std::abs(fx) <= kFarthestCell && std::abs(fy) <= kFarthestCell)) return false;  // NaN too
    x = static_cast<int32_t>(fx);
    y = static_cast<int32_t>(fy);
    return true;
}

bool PointGrid::CellsOf(const Aabb& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
    if (!CellOf(box.min.xy(), x0, y0) || !CellOf(box.max.xy(), x1, y1)) return false;
    // Spans can reach about 2e9 cells a side, so the product needs 64 bits. A box from (0, 0) to
    // (3, 3) covers cells 0 to 1 each way, 4 in all.
    const int64_t count = (int64_t{x1} - x0 + 1) * (int64_t{y1} - y0 + 1);
    return count <= kMostCellsPerBox;
}

uint32_t PointGrid::Hash(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
}

// Probes slot by slot until the cell or an empty slot turns up; the half-empty table guarantees an
// end.
int32_t PointGrid::Find(int32_t x, int32_t y) const {
    const size_t mask = table_.size() - 1;
    for (size_t i = Hash(x, y) & mask;; i = (i + 1) & mask) {
        const int32_t cell = table_[i];
        if (cell < 0) return -1;
        const Cell& c = cells_[static_cast<size_t>(cell)];
        if (c.x == x && c.y == y) return cell;
    }
}

int32_t PointGrid::FindOrAdd(int32_t x, int32_t y) {
    if (const int32_t found = Find(x, y); found >= 0) return found;
    if ((cells_.size() + 1) * 2 > table_.size()) {
        // Kept at most half full; every cell is placed again in a table twice as long.
        table_.assign(table_.size() * 2, -1);
        const size_t mask = table_.size() - 1;
        for (size_t cell = 0; cell < cells_.size(); ++cell) {
            size_t i = Hash(cells_[cell].x, cells_[cell].y) & mask;
            while (table_[i] >= 0)
                i = (i + 1) & mask;
            table_[i] = static_cast<int32_t>(cell);
        }
    }
    // Taken after any growth, because the mask depends on the table's length.
    const size_t mask = table_.size() - 1;
    size_t i = Hash(x, y) & mask;
    while (table_[i] >= 0)
        i = (i + 1) & mask;
    table_[i] = static_cast<int32_t>(cells_.size());
    cells_.push_back(Cell{x, y, {}});
    cells_.back().entries.reserve(4);
    return table_[i];
}

void PointGrid::Insert(const Aabb& box, ObjectId id) {
    const Entry entry{box.min.x, box.min.y, box.max.x, box.max.y, id};
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!CellsOf(box, x0, y0, x1, y1)) {
        large_.push_back(entry);
        return;
    }
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y)
            cells_[static_cast<size_t>(FindOrAdd(x, y))].entries.push_back(entry);
    }
}

void PointGrid::Erase(std::vector<Entry>& entries, ObjectId id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries.end()) return;
    *it = entries.back();  // lookups filter every entry, so the order does not matter
    entries.pop_back();
}

// Needs the very box given to Insert: the cells, or the choice of the large list, are worked out
// from it again, and another box could leave entries behind. An id that is not found is ignored.
void PointGrid::Remove(const Aabb& box, ObjectId id) {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!CellsOf(box, x0, y0, x1, y1)) {
        Erase(large_, id);
        return;
    }
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            if (const int32_t cell = Find(x, y); cell >= 0)
                Erase(cells_[static_cast<size_t>(cell)].entries, id);
        }
    }
}

}  // namespace platform
