/*
 * Keeps the field as one flat array, column after column, and turns world positions into cells
 * that CellAt can then read, even where a rule gives a cell outside the field.
 */
#include "game/BlockGrid.h"

#include <cmath>

GridCell g_BlockGrid[kGridCellCount];

void EmptyCell(GridCell& cell) {
  cell.type = EMPTY;
  cell.col = -1;
  cell.row = -1;
  cell.cracks = 0;
  cell.flags = kEmptyCellFlags;
  cell.sprite = nullptr;
  cell.time = 0.0;
}

bool IsInGrid(int col, int row) { return col >= 0 && col < kGridColumns && row >= 0 && row < kGridRows; }

GridCell& CellAt(int col, int row) {
  if (IsInGrid(col, row)) return g_BlockGrid[col * kGridRows + row];
  // Callers on one thread share this cell, so a second outside call wipes what was written through
  // the first.
  thread_local GridCell outside;
  EmptyCell(outside);
  return outside;
}

void EmptyGrid() {
  for (GridCell& cell : g_BlockGrid) EmptyCell(cell);
}

namespace {

// Truncation toward zero of a float, saturated so that far-off positions stay representable.
int TruncToInt(double value) {
  if (!(value > -1e9)) return -1000000000;  // also NaN
  if (value > 1e9) return 1000000000;
  return static_cast<int>(std::trunc(value));
}

}  // namespace

CellPos BlockCellAt(float x, float y) {
  int col = TruncToInt((static_cast<double>(x) + 640.0) / 64.0);
  if (col < 0) col = 0;
  if (col > kGridColumns - 1) col = kGridColumns - 1;
  // A block at y = -385 gives 64 / 64, row 1, where the player's 448 would give 63 / 64, row 0.
  int row = TruncToInt((static_cast<double>(y) + 449.0) / 64.0);
  if (row < 0) row = 0;
  return {col, row};
}

CellPos PlayerCellAt(float x, float y) {
  float cx = (x + 640.0f) / 64.0f;
  float cy = (y + 448.0f) / 64.0f;
  return {TruncToInt(cx), TruncToInt(cy)};
}

std::optional<CellPos> ProjectileCellAt(float x, float y) {
  if (!(x >= -640.0f && x < 640.0f && y >= -448.0f && y < 512.0f)) return std::nullopt;
  return PlayerCellAt(x, y);
}
