#pragma once
// A uniform grid over the x/y extent of the broad phase's boxes, for rays square to the 2D planes
// (a tap through an orthographic camera): such a ray keeps one x/y all along, so the boxes it can
// meet are those of one cell, found in O(1) however many there are. Boxes that would cover too
// many cells, or lie too far out to number their cells, sit in one list every lookup reads.
//
// Cells are never taken away, and their storage keeps its capacity, so boxes moving about where
// boxes have been before allocate nothing.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/vector.h"
#include "platform/physics/aabb.h"

namespace platform {

class PointGrid {
  public:
    PointGrid();

    // `box` is the box as it was inserted when removing.
    void Insert(const Aabb& box, ObjectId id);
    void Remove(const Aabb& box, ObjectId id);

    // Calls `visit(ObjectId)` for every box whose x/y extent holds `point` (edges included).
    template <class Visit>
    void Query(Vector2 point, Visit&& visit) const {
        for (const Entry& e : large_) {
            if (e.Holds(point)) visit(e.id);
        }
        int32_t x = 0;
        int32_t y = 0;
        if (!CellOf(point, x, y)) return;
        const int32_t cell = Find(x, y);
        if (cell < 0) return;
        for (const Entry& e : cells_[static_cast<size_t>(cell)].entries) {
            if (e.Holds(point)) visit(e.id);
        }
    }

  private:
    struct Entry {
        float minX, minY, maxX, maxY;
        ObjectId id;
        bool Holds(Vector2 p) const { return minX <= p.x && p.x <= maxX && minY <= p.y && p.y <= maxY; }
    };
    struct Cell {
        int32_t x = 0;
        int32_t y = 0;
        std::vector<Entry> entries;
    };

    static bool CellOf(Vector2 p, int32_t& x, int32_t& y);
    static uint32_t Hash(int32_t x, int32_t y);
    int32_t Find(int32_t x, int32_t y) const;
    int32_t FindOrAdd(int32_t x, int32_t y);
    // Whether the box gets cells (else it goes to the large list), and which.
    static bool CellsOf(const Aabb& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
    static void Erase(std::vector<Entry>& entries, ObjectId id);

    std::vector<Cell> cells_;
    std::vector<int32_t> table_;  // open addressing: a cell's index, or -1; a power of two long
    std::vector<Entry> large_;
};

}  // namespace platform
