#pragma once

#include <optional>

#include "game/GridCell.h"

constexpr int kGridColumns = 20;
constexpr int kGridRows = 15;
constexpr int kGridCellCount = kGridColumns * kGridRows;
constexpr int kCellSize = 64;  // world units per cell

// The field: index column * 15 + row, column 0 leftmost, row 0 at the bottom. Reach it through
// CellAt; the array itself is only for code that walks all 300 cells.
extern GridCell g_BlockGrid[kGridCellCount];

// A column and row of the field (either may lie outside it).
struct CellPos {
  int col = 0;
  int row = 0;
  bool operator==(const CellPos&) const = default;
};

bool IsInGrid(int col, int row);

// The one guarded accessor. Inside the field: the cell itself. Outside: a scratch cell of this
// thread, reset to the emptied form on every such call, so it reads as empty and nothing written
// to it reaches the grid.
GridCell& CellAt(int col, int row);
inline GridCell& CellAt(CellPos pos) { return CellAt(pos.col, pos.row); }

// Empties all 300 cells.
void EmptyGrid();

// Every furnace tile restarts its animation.
void AnimateFurnaces();

// Three position-to-cell rules. They are deliberately separate: each caller's rounding decides
// which cell a block sitting a unit below a row floor, or a position left of or below the field,
// belongs to, and merging them would move blocks between cells.
//
// The grid's rule for a block sprite at (x, y): column trunc((x + 640) / 64) clamped to 0-19;
// row trunc((y + 449) / 64), raised to 0 when negative, not clamped above (a block up to one unit
// below a row's floor counts in that row; a row of 15 or more reads through CellAt as empty).
CellPos BlockCellAt(float x, float y);
// The player's rule: trunc((x + 640) / 64) and trunc((y + 448) / 64) in single precision, not
// clamped; truncation toward zero puts positions up to 64 units left of or below the field in
// column or row 0. Cells outside the field read as empty through CellAt.
CellPos PlayerCellAt(float x, float y);
// The projectiles' rule: the same arithmetic as the player's, but a position outside the field
// (x outside -640..640 or y outside -448..512, right and top edges excluded) has no cell.
std::optional<CellPos> ProjectileCellAt(float x, float y);
